/*
 * Plain values whose arithmetic mostly returns new ones, built on the float helpers in Mathf. The
 * Lerp forms hold t to 0..1, while the LerpUnclamped ones take it as given and can run past either
 * end. Rotations are made by Quaternion::Euler, combined with * and applied to a vector with *;
 * Inverse() and the vector product both count on unit length.
 */
#pragma once
// Small value types of the engine: vectors, quaternions, colours and the usual float helpers.
#include <algorithm>
#include <cmath>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // A NaN fails both tests and comes back unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float Abs(float v) { return std::fabs(v); }
  // Zero counts as positive, so the result is 1 or -1 and not 0.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  // Rounds towards minus infinity where a bare cast would cut towards zero: -1.5 gives -2, not -1.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // halves to even
  static bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude: about 0.001 for values near 1000. The tiny
    // floor keeps it above zero, since the strict < would otherwise call 0 and 0 different.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-35f * 8);
  }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Exact comparison of the fields; results of float arithmetic that should agree may differ in
  // the last bits.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can stand wherever a Vector3 is taken, with z = 0. The way back is
  // explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 normalized() const {
    float m = magnitude();
    // A vector too short to have a reliable direction gives zero instead of a division by (nearly)
    // nothing, so callers can get a result whose length is not 1.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Rotation as a unit quaternion; Euler angles in degrees, applied z, then x, then y.
struct Quaternion {
  // The defaults are the identity rotation, not all zeros, which would be no rotation at all.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion identity() { return {}; }
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 eulerAngles() const;
  // Most transforms are unrotated; the identity is skipped (the product would be the same).
  constexpr bool IsIdentity() const { return x == 0 && y == 0 && z == 0 && w == 1; }
  // The right operand acts first: (a * b) * v turns v by b and then by a. Order matters, as
  // swapping the operands generally gives another rotation.
  Quaternion operator*(const Quaternion& q) const {
    if (q.IsIdentity()) return *this;
    if (IsIdentity()) return q;
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const { return IsIdentity() ? v : Rotate(v); }
  // Negating the vector part inverts a unit quaternion only; for another length the result would
  // also need dividing by the squared length.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }

 private:
  Vector3 Rotate(Vector3 v) const;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Multiplies channel by channel, alpha included: white leaves a colour as it is, and two
  // half-transparent colours give an alpha of 0.25.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color p, Color q, float t) {
    t = Mathf::Clamp01(t);
    return LerpUnclamped(p, q, t);
  }
  static constexpr Color LerpUnclamped(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  // From 0xRRGGBB (opaque).
  static constexpr Color Hex(unsigned rgb, float alpha = 1) {
    // Each byte maps to 0..1, so 0xFF8000 gives r = 1, g = 128/255 (about 0.502) and b = 0. Bits
    // above the low 24 are ignored; alpha comes from its own argument.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool Contains(Vector2 p) const {
    // The low edges are inside and the high ones outside, so a point on the border between two
    // adjoining rects belongs to one of them. With x = 0 and width = 10, 0 is in and 10 is out; a
    // zero or negative size contains nothing.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

}  // namespace engine
