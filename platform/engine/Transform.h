#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

namespace detail {
constexpr std::uint32_t kOne = 0x3f800000u;  // the bits of 1.0f
// Most transforms are unrotated and unscaled, and placing a point through one only adds its
// position: the rotation by the identity and the products and quotients by a scale of 1 that
// the general form does leave every bit as it was. The tests read the bits: x == 0 holds for
// both zeros, and 1 has a single encoding, so they answer exactly as those comparisons do.
inline bool Unrotated(const Quaternion& q) {
  std::uint64_t u[2];  // x and y, z and w
  static_assert(sizeof(q) == sizeof(u));
  std::memcpy(u, &q, sizeof(u));
  return (u[0] & 0x7fffffff7fffffffull) == 0 && (u[1] & 0xffffffff7fffffffull) == (std::uint64_t{kOne} << 32);
}
inline bool Unscaled(const Vector3& s) {
  std::uint64_t xy;
  std::uint32_t z;
  static_assert(sizeof(s) == sizeof(xy) + sizeof(z));
  std::memcpy(&xy, &s, sizeof(xy));
  std::memcpy(&z, reinterpret_cast<const char*>(&s) + sizeof(xy), sizeof(z));
  return xy == ((std::uint64_t{kOne} << 32) | kOne) && z == kOne;
}
// q.Inverse() to the bit: the signs of x, y and z flipped (negating a float flips its sign bit
// and nothing else), in two integer operations rather than one per component.
inline Quaternion Inverted(const Quaternion& q) {
  std::uint64_t u[2];  // x and y, z and w
  static_assert(sizeof(q) == sizeof(u));
  std::memcpy(u, &q, sizeof(u));
  u[0] ^= 0x8000000080000000ull;
  u[1] ^= 0x80000000ull;
  Quaternion r;
  std::memcpy(&r, u, sizeof(u));
  return r;
}
}  // namespace detail

// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o);
  ~Transform() override;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    unrotated_ = detail::Unrotated(q);
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  // Whether the local scale is (1, 1, 1) bit for bit, as detail::Unscaled(localScale()) tells,
  // from the flag kept beside the hierarchy rather than from the scale itself.
  bool unscaled() const { return unscaled_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    unscaled_ = detail::Unscaled(s);
  }

  Vector3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
  void SetPosition(Vector3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }
  Quaternion rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the hierarchy (exact without rotations).
  Vector3 lossyScale() const;

  // Inline for the plain levels most lines are made of (unrotated and unscaled), where placing a
  // point only adds or takes off the positions: the same operations, in the same order, as the
  // walks for any line, so the same bits.
  Vector3 TransformPoint(Vector3 local) const {
    Vector3 p = local;
    const Transform* t = this;
    do {
      if (!t->Plain()) return t->PlaceUp(p);
      p = t->localPosition_ + p;
      t = t->parent_;
    } while (t);
    return p;
  }
  Vector3 InverseTransformPoint(Vector3 world) const {
    const Transform* const up = parent_;
    if (Plain() && PlainOrNone(up)) {
      if (!up) return world - localPosition_;
      const Transform* const top = up->parent_;
      if (!top) return (world - up->localPosition_) - localPosition_;
      if (top->Plain() && !top->parent_) return ((world - top->localPosition_) - up->localPosition_) - localPosition_;
    }
    return UnplaceFromWorld(world);
  }

  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and scale by default, as the engine does.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size() - first_); }
  Transform* GetChild(int index) const;
  // In order; valid until the children change.
  std::span<Transform* const> children() const { return {children_.data() + first_, children_.size() - first_}; }
  // Room for `count` children, for a holder whose children come and go during play.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
  // Finds a descendant by a path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();
  // Under the new parent, its local pose as it is.
  void Reparent(Transform* parent);
  // SetParent for any line: every level's rotation and scale.
  void SetParentGeneral(Transform* parent, bool worldPositionStays);
  // SetParent keeping the world pose, for plain lines of any length (else the general form).
  [[gnu::noinline]] void SetParentOnPlainLines(Transform* parent);
  // Inline, so that adding to a list with room costs no more than the store: the list's growth
  // stays apart, out of the common path.
  void AddChild(Transform* child) {
    if (children_.size() == children_.capacity()) return AddChildToFullList(child);
    children_.push_back(child);
  }
  [[gnu::noinline]] void AddChildToFullList(Transform* child);
  void RemoveChild(Transform* child);
  // Both flags (side by side) in one read: each byte is 0 or 1.
  bool Plain() const {
    std::uint16_t both;
    static_assert(sizeof(unrotated_) == 1 && sizeof(unscaled_) == 1);
    std::memcpy(&both, &unrotated_, sizeof(both));
    return both == 0x0101;
  }
  static bool PlainOrNone(const Transform* t) { return !t || t->Plain(); }
  Vector3 Place(Vector3 p) const;
  Vector3 Unplace(Vector3 p) const;
  // The point p of this transform's space in the world, and a world point in this one's space,
  // for any line: each level's rotation and scale.
  Vector3 PlaceUp(Vector3 p) const;
  Vector3 UnplaceFromWorld(Vector3 world) const;

  // The hierarchy first, beside the base's object: an activation walking a subtree reads the
  // object and the children of each transform in it, and finds them in one line more often.
  //
  // Unrotated(localRotation_) and Unscaled(localScale_), kept with every write of them: the
  // placements read them at every level.
  bool unrotated_ = true;
  bool unscaled_ = true;
  // The children are children_[first_..]: one taken from near the front moves the few before
  // it up a place rather than the many after it down (a pool's holder hands out its first
  // child, and holds a hundred or more). The room in front is taken back when the list is full.
  std::uint32_t first_ = 0;
  std::vector<Transform*> children_;
  Transform* parent_ = nullptr;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
