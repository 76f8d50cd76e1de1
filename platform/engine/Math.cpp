/*
 * Converts between Euler angles in degrees and quaternions, and turns vectors by a quaternion.
 * Euler() and eulerAngles() rely on the same axis order, so a change to one needs the matching
 * change in the other.
 */
#include "platform/engine/Math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  auto axis = [](float deg, float ax, float ay, float az) {
    float h = deg * Mathf::Deg2Rad * 0.5f, s = std::sin(h);
    return Quaternion{ax * s, ay * s, az * s, std::cos(h)};
  };
  return axis(ey, 0, 1, 0) * axis(ex, 1, 0, 0) * axis(ez, 0, 0, 1);
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): rotation matrix entries of the y*x*z product.
  float sx = 2 * (w * x - y * z);
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float ax, ay, az;
  // With x near 90 or -90 the y and z turns share an axis and only their combination can be
  // recovered, so z is given as 0: Euler(90, 30, 10) comes back as about (90, 20, 0).
  if (std::fabs(sx) > 0.99999f) {
    ax = std::copysign(90.0f, sx);
    ay = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * Mathf::Rad2Deg;
    az = 0;
  } else {
    ax = std::asin(sx) * Mathf::Rad2Deg;
    ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * Mathf::Rad2Deg;
    az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * Mathf::Rad2Deg;
  }
  // Negative angles move up a full turn: -90 becomes 270.
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(ax), wrap(ay), wrap(az)};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
  // v' = q v q*, expanded.
  float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
          v.z + w * tz + (x * ty - y * tx)};
}

}  // namespace engine
