#include "platform/engine/Transform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/engine/GameObject.h"

namespace engine {

namespace {

using detail::Unrotated;
using detail::Unscaled;

// The product as operator* gives it, identities first.
inline Quaternion Mul(const Quaternion& a, const Quaternion& b) {
  if (Unrotated(b)) return a;
  if (Unrotated(a)) return b;
  return a * b;
}
// Mul(a, b) for a b whose test is known already.
inline Quaternion MulBy(const Quaternion& a, bool unrotatedB, const Quaternion& b) {
  if (unrotatedB) return a;
  if (Unrotated(a)) return b;
  return a * b;
}
inline float Div(float v, float s) { return s != 0 ? v / s : 0.0f; }
inline Vector3 DivBy(Vector3 v, Vector3 s) {
  return Unscaled(s) ? v : Vector3{Div(v.x, s.x), Div(v.y, s.y), Div(v.z, s.z)};
}

}  // namespace

// A point of this transform's space in its parent's, and back.
inline Vector3 Transform::Place(Vector3 p) const {
  const Vector3 s = unscaled_ ? p : Vector3::Scale(localScale_, p);
  if (unrotated_) return localPosition_ + s;
  return localPosition_ + localRotation_ * s;
}
inline Vector3 Transform::Unplace(Vector3 p) const {
  const Vector3 d = p - localPosition_;
  const Vector3 r = unrotated_ ? d : localRotation_.Inverse() * d;
  return unscaled_ ? r : Vector3{Div(r.x, localScale_.x), Div(r.y, localScale_.y), Div(r.z, localScale_.z)};
}

Transform::Transform(const Transform& o)
    : Component(o), unrotated_(o.unrotated_), unscaled_(o.unscaled_), localPosition_(o.localPosition_),
      localRotation_(o.localRotation_), localScale_(o.localScale_) {}

Transform::~Transform() = default;

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

// Both walk the line in a loop, level by level in the order the recursive definitions give
// (this one out to the root; the root in to this one), so the results are the same bits.
Vector3 Transform::PlaceUp(Vector3 local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) p = t->Place(p);
  return p;
}

Vector3 Transform::UnplaceFromWorld(Vector3 world) const {
  // Most lines are short: up to three levels, without the walk's list.
  const Transform* const up = parent_;
  if (!up) return Unplace(world);
  const Transform* const top = up->parent_;
  if (!top) return Unplace(up->Unplace(world));
  if (!top->parent_) return Unplace(up->Unplace(top->Unplace(world)));
  constexpr int kMost = 32;
  const Transform* line[kMost];
  int n = 0;
  const Transform* t = this;
  for (; t && n < kMost; t = t->parent_) line[n++] = t;
  // Deeper than the walk holds: the levels above it first, the same way.
  Vector3 p = t ? t->UnplaceFromWorld(world) : world;
  for (int i = n - 1; i >= 0; --i) p = line[i]->Unplace(p);
  return p;
}

void Transform::SetRotation(Quaternion world) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("Transform::GetChild: no child at that index");
  return children_[first_ + static_cast<size_t>(index)];
}

void Transform::AddChildToFullList(Transform* child) {
  if (first_ > 0) {
    children_.erase(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
  children_.push_back(child);
}

void Transform::RemoveChild(Transform* child) {
  const auto begin = children_.begin() + static_cast<std::ptrdiff_t>(first_);
  const auto end = children_.end();
  // A child is listed once: stop at it rather than scanning every sibling. Most are among the
  // first few, found by a plain loop sooner than by the unrolled search with its set-up.
  auto it = begin;
  while (it != end && *it != child) ++it;
  if (it == end) return;
  if (it - begin < end - it) {
    // Mostly one of the first few (a pool's holder hands out one of its first): those before it
    // moved one by one, which costs less than the call of a copy.
    // Each carries the one before it up a place (written as a plain copy, it is made the call).
    if (it - begin <= 8) {
      Transform* carried = *begin;
      for (auto at = begin + 1; at <= it; ++at) std::swap(carried, *at);
    } else {
      std::move_backward(begin, it, it + 1);
    }
    ++first_;
  } else {
    children_.erase(it);
  }
  if (first_ == children_.size()) {
    children_.clear();
    first_ = 0;
  }
}

void Transform::DetachFromParent() {
  Transform* const p = parent_;
  if (!p) return;
  // First of its siblings, as a pool's holder hands them out: what RemoveChild does for it,
  // without the search.
  // Listed from first_ on, it makes the list hold at least first_ + 1.
  if (p->children_[p->first_] == this) {
    if (++p->first_ == p->children_.size()) {
      p->children_.clear();
      p->first_ = 0;
    }
  } else {
    p->RemoveChild(this);
  }
  parent_ = nullptr;
}

namespace {

// A transform's ancestors from its parent up, as far as a fixed depth; deeper chains take the
// recursive reads. The pose reads below do the very operations of position(), rotation(),
// lossyScale() and InverseTransformPoint, in the same order, so the results are the same bits.
struct Chain {
  static constexpr int kMost = 32;
  const Transform* t[kMost];
  int n = 0;
  bool complete = true;
  std::uint32_t plain = 0;  // bit i: t[i] is unrotated and unscaled, and its rotation and scale drop out
};

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (!worldPositionStays) {
    for (const Transform* t = parent; t; t = t->parent_)
      if (t == this) return;
    Reparent(parent);
    return;
  }
  // Most moves are between plain lines of up to three levels: what SetParentOnPlainLines does,
  // written out for them.
  const Transform* const old1 = parent_;
  const Transform* const old2 = old1 ? old1->parent_ : nullptr;
  const Transform* const old3 = old2 ? old2->parent_ : nullptr;
  const Transform* const new2 = parent ? parent->parent_ : nullptr;
  const Transform* const new3 = new2 ? new2->parent_ : nullptr;
  if (new2 == this || new3 == this || (old3 && old3->parent_) || (new3 && new3->parent_) ||
      !PlainOrNone(old1) || !PlainOrNone(old2) || !PlainOrNone(old3) || !PlainOrNone(parent) ||
      !PlainOrNone(new2) || !PlainOrNone(new3))
    return SetParentOnPlainLines(parent);
  // The new pose first, all of it from the lines as they are (moving the lists reads none of
  // it), so that nothing computed waits on the moves.
  Vector3 pos = localPosition_;
  const Transform* oldRoot = nullptr;
  if (old1) {
    pos = old1->localPosition_ + pos;
    oldRoot = old1;
    if (old2) {
      pos = old2->localPosition_ + pos;
      oldRoot = old2;
      if (old3) {
        pos = old3->localPosition_ + pos;
        oldRoot = old3;
      }
    }
  }
  if (parent) {
    const Transform* newRoot = parent;
    if (new2) {
      newRoot = new2;
      if (new3) {
        newRoot = new3;
        pos = pos - new3->localPosition_;
      }
      pos = pos - new2->localPosition_;
    }
    pos = pos - parent->localPosition_;
    if (unrotated_) localRotation_ = detail::Inverted(newRoot->localRotation_);
  } else if (unrotated_ && oldRoot) {
    localRotation_ = oldRoot->localRotation_;
  }
  localPosition_ = pos;
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->AddChild(this);
  gameObject()->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::SetParentOnPlainLines(Transform* parent) {
  // Most lines are plain at every level (unrotated and unscaled). The world position is then the
  // sum of the positions up the line, the new local one what is left after taking off the new
  // line's from its root down, as the general form computes them; its rotation and scale
  // products all drop out, leaving the scale as it is and the rotation as it is, or, when
  // unrotated, the line's root's rotation (its inverse, under a parent).
  Vector3 pos = localPosition_;
  const Transform* oldRoot = nullptr;
  int depth = 0;
  for (const Transform* t = parent_; t; t = t->parent_) {
    if (!t->Plain() || ++depth > Chain::kMost) return SetParentGeneral(parent, true);
    pos = t->localPosition_ + pos;
    oldRoot = t;
  }
  const Transform* line[Chain::kMost];
  int n = 0;
  for (const Transform* t = parent; t; t = t->parent_) {
    if (t == this) return;
    if (n == Chain::kMost || !t->Plain()) return SetParentGeneral(parent, true);
    line[n++] = t;
  }
  DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->AddChild(this);
    for (int i = n - 1; i >= 0; --i) pos = pos - line[i]->localPosition_;
    if (unrotated_) localRotation_ = line[n - 1]->localRotation_.Inverse();
  } else if (unrotated_ && oldRoot) {
    localRotation_ = oldRoot->localRotation_;
  }
  localPosition_ = pos;
  gameObject()->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::Reparent(Transform* parent) {
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->AddChild(this);
  gameObject()->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::SetParentGeneral(Transform* parent, bool worldPositionStays) {
  // One walk up the new parent's line: it refuses a descendant of this one and gives the new
  // parent's pose.
  Chain up;
  for (const Transform* t = parent; t; t = t->parent_) {
    if (t == this) return;
    if (up.n == Chain::kMost) up.complete = false;
    else up.t[up.n++] = t;
  }
  Vector3 pos, scale;
  Quaternion rot;
  if (worldPositionStays) {
    // This object's world pose, in one walk up its present line.
    Chain own;
    pos = localPosition_;
    scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
      const bool plain = t->Plain();
      if (plain) {
        pos = t->localPosition_ + pos;
      } else {
        pos = t->Place(pos);
        if (!t->unscaled_) scale = Vector3::Scale(scale, t->localScale_);
      }
      if (own.n == Chain::kMost) {
        own.complete = false;
      } else {
        if (plain) own.plain |= 1u << own.n;
        own.t[own.n++] = t;
      }
    }
    if (own.complete) {
      rot = own.n ? own.t[own.n - 1]->localRotation_ : localRotation_;
      for (int i = own.n - 2; i >= 0; --i)
        if (!(own.plain >> i & 1u)) rot = MulBy(rot, own.t[i]->unrotated_, own.t[i]->localRotation_);
      if (own.n) rot = MulBy(rot, unrotated_, localRotation_);
    } else {
      rot = rotation();
    }
  }
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->AddChild(this);
  if (worldPositionStays) {
    if (!parent) {
      localPosition_ = pos;
      SetLocalRotation(rot);
      SetLocalScale(scale);
    } else if (!up.complete) {
      SetPosition(pos);
      SetRotation(rot);
      Vector3 ps = parent->lossyScale();
      SetLocalScale({Div(scale.x, ps.x), Div(scale.y, ps.y), Div(scale.z, ps.z)});
    } else {
      // From the root down: the inverse of each level's placement, and the parent's rotation.
      Vector3 p = pos;
      Quaternion pr = up.t[up.n - 1]->localRotation_;
      for (int i = up.n - 1; i >= 0; --i) {
        const Transform* t = up.t[i];
        if (t->Plain()) {
          p = p - t->localPosition_;
          up.plain |= 1u << i;
          continue;
        }
        p = t->Unplace(p);
        if (i < up.n - 1) pr = MulBy(pr, t->unrotated_, t->localRotation_);
      }
      localPosition_ = p;
      SetLocalRotation(Mul(pr.Inverse(), rot));
      Vector3 ps = parent->localScale_;
      for (int i = 1; i < up.n; ++i)
        if (!(up.plain >> i & 1u) && !up.t[i]->unscaled_) ps = Vector3::Scale(ps, up.t[i]->localScale_);
      SetLocalScale(DivBy(scale, ps));
    }
  }
  gameObject()->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto sib = parent_->children();
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(sib.begin(), sib.begin() + static_cast<std::ptrdiff_t>(parent_->first_));
  parent_->first_ = 0;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children())
      if (c->gameObject()->name() == part && !c->gameObject()->IsDestroyed()) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}

}  // namespace engine
