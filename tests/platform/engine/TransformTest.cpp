#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::vector<std::uint32_t> Bits(const Transform& t) {
  std::vector<std::uint32_t> out;
  const Vector3 p = t.localPosition(), s = t.localScale();
  const Quaternion q = t.localRotation();
  // Any NaN is one (the sign of a NaN depends on the order the compiler picks for operands).
  for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z})
    out.push_back(f != f ? 0x7fc00000u : std::bit_cast<std::uint32_t>(f));
  return out;
}

// Reparenting that keeps the world pose, done with the public reads and writes one by one: the
// result the engine's own SetParent must give to the bit, or positions in play would drift.
void ReparentByHand(Transform& t, Transform* parent) {
  const Vector3 pos = t.position(), scale = t.lossyScale();
  const Quaternion rot = t.rotation();
  t.SetParent(parent, false);
  t.SetPosition(pos);
  t.SetRotation(rot);
  const Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
  auto div = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  t.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
}

// Two identical forests of random poses (some unrotated, some unscaled, some scaled by zero).
// Mostly plain ones are nearly all unrotated and unscaled, as a game's hierarchy is, with zeros
// of either sign in their positions and rotations.
struct Twins {
  std::vector<Transform*> a, b;
  // A line of objects, each under the one before, or a forest of small random trees.
  Twins(int n, bool line, std::mt19937& rng, bool mostlyPlain = false) {
    std::uniform_real_distribution<float> u(-5, 5), size(0.5f, 2);
    auto scaled = [&] { return rng() % 2 ? size(rng) : -size(rng); };
    auto coordinate = [&] { return !mostlyPlain || rng() % 3 ? u(rng) : rng() % 2 ? 0.0f : -0.0f; };
    for (int i = 0; i < n; ++i) {
      const int parent = i == 0 || (!line && i % 4 == 0) ? -1 : line ? i - 1 : static_cast<int>(rng() % static_cast<unsigned>(i));
      Vector3 pos{coordinate(), coordinate(), coordinate()};
      const bool plain = mostlyPlain && rng() % 8 != 0;
      Vector3 euler = plain || rng() % 3 == 0 ? Vector3{} : Vector3{u(rng) * 30, u(rng) * 30, u(rng) * 30};
      Vector3 scale = plain || rng() % 3 == 0 ? Vector3::one() : Vector3{scaled(), scaled(), rng() % 7 == 0 ? 0.0f : scaled()};
      const float zero = mostlyPlain && rng() % 2 ? -0.0f : 0.0f;
      for (auto* list : {&a, &b}) {
        Transform* t = GameObject::Create("t", parent >= 0 ? (*list)[static_cast<size_t>(parent)] : nullptr)->transform();
        t->SetLocalPosition(pos);
        t->SetLocalEulerAngles(euler);
        if (plain) t->SetLocalRotation({zero, zero, -zero, 1});
        t->SetLocalScale(scale);
        list->push_back(t);
      }
    }
  }
};

TEST_F(EngineTest, ReparentingKeepsTheWorldPoseExactlyAsTheStepByStepReadsGiveIt) {
  std::mt19937 rng(7);
  // Shallow trees, and chains deeper than any cache of them; of any poses, and mostly plain.
  for (int kind = 0; kind < 4; ++kind) {
    const bool line = kind % 2 == 1;
    Twins w(120, line, rng, kind >= 2);
    for (int move = 0; move < 400; ++move) {
      const size_t i = rng() % w.a.size();
      const size_t j = rng() % (w.a.size() + 1);  // the last stands for no parent
      Transform* pa = j < w.a.size() ? w.a[j] : nullptr;
      Transform* pb = j < w.b.size() ? w.b[j] : nullptr;
      if (pa && (pa == w.a[i] || pa->IsChildOf(w.a[i]) || pa == w.a[i]->parent())) continue;
      w.a[i]->SetParent(pa, true);
      ReparentByHand(*w.b[i], pb);
      ASSERT_EQ(Bits(*w.a[i]), Bits(*w.b[i])) << "move " << move << (line ? " in the line" : " in the trees") << (kind >= 2 ? ", mostly plain" : "");
      ASSERT_EQ(w.a[i]->parent() == nullptr, pb == nullptr);
    }
  }
}

// A point into and out of a transform's space by the definitions, one level at a time from
// the root: what the engine's walks must give to the bit.
Vector3 ToWorldByLevels(const Transform& t, Vector3 p) {
  p = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), p);
  return t.parent() ? ToWorldByLevels(*t.parent(), p) : p;
}
Vector3 FromWorldByLevels(const Transform& t, Vector3 world) {
  const Vector3 p = t.parent() ? FromWorldByLevels(*t.parent(), world) : world;
  const Vector3 r = t.localRotation().Inverse() * (p - t.localPosition());
  auto div = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {div(r.x, t.localScale().x), div(r.y, t.localScale().y), div(r.z, t.localScale().z)};
}

TEST_F(EngineTest, PointsMapToAndFromWorldExactlyAsLevelByLevel) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-50, 50);
  auto bits = [](Vector3 v) {
    std::vector<std::uint32_t> out;
    for (float f : {v.x, v.y, v.z}) out.push_back(f != f ? 0x7fc00000u : std::bit_cast<std::uint32_t>(f));
    return out;
  };
  // Trees and a line deeper than the walks hold, of any poses and mostly plain ones.
  for (int kind = 0; kind < 4; ++kind) {
    Twins w(120, kind % 2 == 1, rng, kind >= 2);
    for (const Transform* t : w.a) {
      const Vector3 p{rng() % 5 ? u(rng) : -0.0f, u(rng), rng() % 5 ? u(rng) : 0.0f};
      ASSERT_EQ(bits(t->TransformPoint(p)), bits(ToWorldByLevels(*t, p))) << "kind " << kind;
      ASSERT_EQ(bits(t->InverseTransformPoint(p)), bits(FromWorldByLevels(*t, p))) << "kind " << kind;
      ASSERT_EQ(bits(t->position()), bits(t->parent() ? ToWorldByLevels(*t->parent(), t->localPosition()) : t->localPosition()));
    }
  }
}

// A copy placed at its original's world pose and its copied children map points as the
// originals do, to the bit, whether rotated and scaled or plain.
TEST_F(EngineTest, CopiesMapPointsAsTheirOriginals) {
  Transform* holder = GameObject::Create("holder")->transform();
  holder->SetLocalEulerAngles({0, 0, 30});
  holder->SetLocalScale({2, 2, 1});
  Transform* src = GameObject::Create("src", holder)->transform();
  src->SetLocalPosition({1, 2, 0});
  src->SetLocalEulerAngles({10, 0, 45});
  src->SetLocalScale({0.5f, -3, 1});
  Transform* kid = GameObject::Create("kid", src)->transform();
  kid->SetLocalPosition({0, 1, 0});
  kid->SetLocalEulerAngles({0, 0, -20});
  kid->SetLocalScale({1.5f, 1.5f, 1});
  Transform* plain = GameObject::Create("plain", kid)->transform();
  plain->SetLocalPosition({3, 0, 0});
  Transform* copy = Instantiate(*src->gameObject())->transform();
  ASSERT_EQ(copy->childCount(), 1);
  Transform* copiedKid = copy->GetChild(0);
  ASSERT_EQ(copiedKid->childCount(), 1);
  auto bits = [](Vector3 v) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                      std::bit_cast<std::uint32_t>(v.z)};
  };
  const Vector3 p{0.25f, -1.5f, 2};
  EXPECT_EQ(bits(copy->TransformPoint(p)), bits(ToWorldByLevels(*copy, p)));
  EXPECT_EQ(bits(copiedKid->TransformPoint(p)), bits(ToWorldByLevels(*copiedKid, p)));
  EXPECT_EQ(bits(copiedKid->GetChild(0)->position()), bits(ToWorldByLevels(*copiedKid, plain->localPosition())));
  EXPECT_EQ(bits(copiedKid->InverseTransformPoint(p)), bits(FromWorldByLevels(*copiedKid, p)));
}

// The flag answers as the scale's own bits do, after every kind of write of the scale: a set, a
// reparenting that keeps the world scale, and a copy.
TEST_F(EngineTest, UnscaledAnswersAsTheScaleItself) {
  Transform* scaled = GameObject::Create("scaled")->transform();
  scaled->SetLocalScale({2, 2, 1});
  Transform* t = GameObject::Create("t")->transform();
  auto agrees = [](const Transform* x) { return x->unscaled() == detail::Unscaled(x->localScale()); };
  for (Vector3 s : {Vector3{1, 1, 1}, Vector3{1, 1, -1}, Vector3{0, 0, 0}, Vector3{1, 1.0000001f, 1}, Vector3{2, 2, 1}}) {
    t->SetLocalScale(s);
    EXPECT_TRUE(agrees(t)) << s.x << " " << s.y << " " << s.z;
  }
  t->SetLocalScale({2, 2, 1});
  t->SetParent(scaled, true);  // (1, 1, 1) under the parent
  EXPECT_TRUE(t->unscaled());
  EXPECT_TRUE(agrees(t));
  t->SetParent(nullptr, true);  // (2, 2, 1) again
  EXPECT_FALSE(t->unscaled());
  EXPECT_TRUE(agrees(t));
  EXPECT_FALSE(Instantiate(*t->gameObject())->transform()->unscaled());
  EXPECT_TRUE(Instantiate(*GameObject::Create("plain"))->transform()->unscaled());
}

TEST_F(EngineTest, ReparentingUnderItselfOrADescendantIsRefused) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* mid = GameObject::Create("mid", root)->transform();
  Transform* leaf = GameObject::Create("leaf", mid)->transform();
  root->SetLocalPosition({1, 2, 3});
  root->SetParent(leaf);
  root->SetParent(root);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(leaf->parent(), mid);
  EXPECT_EQ(root->localPosition(), (Vector3{1, 2, 3}));
  leaf->SetParent(root, false);  // the local pose stays
  EXPECT_EQ(leaf->parent(), root);
  EXPECT_EQ(mid->childCount(), 0);
}

// Children taken from the front, the middle and the back, added again and moved among their
// siblings, with the list filling up its room now and then: every read keeps the order of a plain
// list that does the same.
TEST_F(EngineTest, ChildOrderFollowsEveryRemovalInsertionAndMove) {
  Transform* holder = GameObject::Create("holder")->transform();
  Transform* other = GameObject::Create("other")->transform();
  holder->ReserveChildren(8);
  std::vector<Transform*> pool, model;
  for (int i = 0; i < 24; ++i) pool.push_back(GameObject::Create("c" + std::to_string(i))->transform());
  std::mt19937 rng(11);
  for (int step = 0; step < 600; ++step) {
    const int op = static_cast<int>(rng() % 6);
    if (op <= 1 || model.empty()) {  // in at the end, from no parent or from another one
      std::vector<Transform*> out;
      for (Transform* t : pool)
        if (t->parent() != holder) out.push_back(t);
      if (out.empty()) continue;
      Transform* t = out[rng() % out.size()];
      t->SetParent(holder);
      model.push_back(t);
    } else if (op <= 4) {  // out, mostly from near the front as a pool takes them
      const size_t i = op == 2 ? rng() % std::min<size_t>(model.size(), 3) : rng() % model.size();
      Transform* t = model[i];
      if (op == 4) t->SetParent(other);
      else t->SetParent(nullptr);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      const size_t i = rng() % model.size();
      const int to = static_cast<int>(rng() % (model.size() + 1));
      Transform* t = model[i];
      t->SetSiblingIndex(to);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      model.insert(model.begin() + std::clamp<std::ptrdiff_t>(to, 0, static_cast<std::ptrdiff_t>(model.size())), t);
    }
    const auto kids = holder->children();
    ASSERT_EQ(std::vector<Transform*>(kids.begin(), kids.end()), model) << "step " << step;
    ASSERT_EQ(holder->childCount(), static_cast<int>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(holder->GetChild(static_cast<int>(i)), model[i]);
      ASSERT_EQ(model[i]->GetSiblingIndex(), static_cast<int>(i));
    }
  }
  EXPECT_THROW(holder->GetChild(-1), std::out_of_range);
  EXPECT_THROW(holder->GetChild(holder->childCount()), std::out_of_range);
}

}  // namespace
