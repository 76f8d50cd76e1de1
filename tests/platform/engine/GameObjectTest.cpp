#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

template <int N> struct Part : Component {};
struct Base : MonoBehaviour {};
struct Derived final : Base {};

// Lookups find the first live component of the type, whatever came and went before it, on
// objects with few components and with many, and on copies.
TEST_F(EngineTest, ComponentLookupsFollowAddsRemovalsAndCopies) {
  GameObject* go = GameObject::Create("many");
  auto* a = go->AddComponent<Part<1>>();
  auto* b = go->AddComponent<Part<2>>();
  auto* b2 = go->AddComponent<Part<2>>();
  go->AddComponent<Part<3>>();
  go->AddComponent<Part<4>>();
  go->AddComponent<Part<5>>();
  auto* late = go->AddComponent<Part<6>>();  // past the first six, transform included
  auto* d = go->AddComponent<Derived>();
  EXPECT_EQ(go->GetComponent<Part<1>>(), a);
  EXPECT_EQ(go->GetComponent<Part<2>>(), b);
  EXPECT_EQ(go->GetComponent<Part<6>>(), late);
  EXPECT_EQ(go->GetComponent<Base>(), d);
  EXPECT_EQ(go->GetComponent<Part<7>>(), nullptr);

  DestroyImmediate(a);
  EXPECT_EQ(go->GetComponent<Part<1>>(), nullptr);
  EXPECT_EQ(go->GetComponent<Part<2>>(), b);
  EXPECT_EQ(go->GetComponent<Part<6>>(), late);
  Destroy(b);  // until the frame's end it is marked, not gone: the next one answers
  Frames(1);
  EXPECT_EQ(go->GetComponent<Part<2>>(), b2);
  EXPECT_EQ(go->GetComponent<Derived>(), d);
  EXPECT_EQ(go->GetComponent<Transform>(), go->transform());

  GameObject* copy = Instantiate(*go);
  EXPECT_NE(copy->GetComponent<Part<2>>(), nullptr);
  EXPECT_NE(copy->GetComponent<Part<2>>(), b2);
  EXPECT_EQ(copy->GetComponent<Part<2>>()->gameObject(), copy);
  EXPECT_EQ(copy->GetComponent<Part<6>>()->gameObject(), copy);
  EXPECT_EQ(copy->GetComponent<Part<1>>(), nullptr);

  // Destroyed with their object, its components are found no more while its memory stays.
  Engine::ReapHold hold(Engine::Current());
  DestroyImmediate(copy);
  EXPECT_EQ(copy->GetComponent<Part<2>>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Transform>(), nullptr);
}

template <int N> struct Kind : Base {};
struct Other {
  virtual ~Other() = default;
};
struct Mixed : Part<8>, Other {};

// A lookup by a base type answers as a cast does, however many types are asked about one type
// of component, in whatever order: also after the first answers for it have made way for others.
TEST_F(EngineTest, LookupsByABaseTypeAnswerAsACastDoes) {
  GameObject* go = GameObject::Create("kinds");
  auto* part = go->AddComponent<Part<1>>();
  auto* kind = go->AddComponent<Kind<1>>();
  auto* mixed = go->AddComponent<Mixed>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(go->GetComponent<Base>(), kind);
    EXPECT_EQ(go->GetComponent<MonoBehaviour>(), kind);
    EXPECT_EQ(go->GetComponent<Kind<2>>(), nullptr);
    EXPECT_EQ(go->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(go->GetComponent<Component>(), go->transform());
    EXPECT_EQ(go->GetComponent<Part<8>>(), mixed);
    EXPECT_EQ(go->GetComponents<Base>(), std::vector<Base*>{kind});
    EXPECT_EQ(go->GetComponents<Component>().size(), 4u);
    for (Component* c : std::initializer_list<Component*>{go->transform(), part, kind, mixed}) {
      EXPECT_EQ(ComponentCast<Base>(c), dynamic_cast<Base*>(c));
      EXPECT_EQ(ComponentCast<Kind<1>>(c), dynamic_cast<Kind<1>*>(c));
      EXPECT_EQ(ComponentCast<Part<8>>(c), dynamic_cast<Part<8>*>(c));
      EXPECT_EQ(ComponentCast<Other>(c), dynamic_cast<Other*>(c));
    }
  }
  // Copies share the types, and what was learned of them.
  GameObject* copy = Instantiate(*go);
  EXPECT_EQ(copy->GetComponent<Base>(), copy->GetComponent<Kind<1>>());
  EXPECT_EQ(copy->GetComponent<Base>()->gameObject(), copy);
  // Destroyed, it is no longer found by its base type either.
  DestroyImmediate(kind);
  EXPECT_EQ(go->GetComponent<Base>(), nullptr);
  auto* later = go->AddComponent<Kind<2>>();
  EXPECT_EQ(go->GetComponent<Base>(), later);
}

}  // namespace

namespace {

// What is in the scene changes the version; what its objects merely do (move, tick) does not.
TEST_F(EngineTest, TheSceneVersionMovesOnlyWhenObjectsOrComponentsComeGoOrToggle) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  auto* part = child->AddComponent<Part<1>>();
  Frames(1);
  struct Change {
    const char* name;
    std::function<void()> apply;
    bool moves;
  };
  const Change changes[] = {
      {"a frame", [&] { Frames(1); }, false},
      {"a move", [&] { child->transform()->SetPosition({1, 2, 3}); }, false},
      {"activating the active", [&] { child->SetActive(true); }, false},
      {"an object made", [&] { GameObject::Create("more"); }, true},
      {"a component added", [&] { child->AddComponent<Part<2>>(); }, true},
      {"the parent deactivated", [&] { parent->SetActive(false); }, true},
      {"the child deactivated under it", [&] { child->SetActive(false); }, false},
      {"the parent activated", [&] { parent->SetActive(true); }, true},
      {"the child activated", [&] { child->SetActive(true); }, true},
      {"a copy", [&] { Instantiate(*parent); }, true},
      {"a component destroyed", [&] { Destroy(part), Frames(1); }, true},
      {"an object destroyed", [&] { Destroy(child), Frames(1); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = Engine::sceneVersion();
    c.apply();
    EXPECT_EQ(Engine::sceneVersion() != before, c.moves);
  }
}

// Objects built aside take ids of their own, and leave the ids of everything made later as they
// would have been without them; scopes nest.
TEST_F(EngineTest, ObjectsBuiltAsideLeaveLaterIdsAsTheyWere) {
  const int before = GameObject::Create("before")->GetInstanceID();
  int asideFirst = 0, asideLast = 0;
  {
    Object::AsideIds aside;
    GameObject* a = GameObject::Create("aside");
    {
      Object::AsideIds inner;
      asideLast = GameObject::Create("inner")->GetInstanceID();
    }
    asideFirst = a->GetInstanceID();
    asideLast = std::max(asideLast, a->AddComponent<Part<1>>()->GetInstanceID());
  }
  EXPECT_LT(asideFirst, 0);
  EXPECT_LT(asideLast, 0);
  EXPECT_LT(asideFirst, asideLast);  // counted up, as ordinary ids are
  GameObject* after = GameObject::Create("after");
  // "before" took two (object and transform).
  EXPECT_EQ(after->GetInstanceID(), before + 2);
  EXPECT_EQ(Object::ReserveInstanceIds(1), after->transform()->GetInstanceID() + 1);
}

// A fresh run in the same process numbers objects from 1 again, as at launch; while anything
// lives the numbering goes on, so that no two live objects share an id.
TEST_F(EngineTest, IdsStartAgainOnlyWhenNothingLives) {
  EXPECT_EQ(GameObject::Create("first")->GetInstanceID(), 1);  // the fixture's engine restarted them
  EXPECT_FALSE(Object::RestartInstanceIds());
  EXPECT_EQ(GameObject::Create("next")->GetInstanceID(), 3);
  engine_.reset();
  EXPECT_TRUE(Object::RestartInstanceIds());
  engine_ = std::make_unique<Engine>();
  EXPECT_EQ(GameObject::Create("again")->GetInstanceID(), 1);
}

}  // namespace

namespace {

// Resetting several triggers at once unsets only those of the names given, in place and past the
// in-place table alike, and leaves a boolean of the same name alone.
TEST_F(EngineTest, AnimatorResetsTheNamedTriggersOnly) {
  auto* anim = GameObject::Create("look")->AddComponent<Animator>();
  const std::string names[] = {"a", "b", "c", "d", "e", "f"};
  for (const std::string& n : names) anim->SetTrigger(n);  // past the four kept in place
  anim->SetBool("b", true);
  anim->ResetTrigger("c");
  anim->ResetTriggers({&names[1], &names[2], &names[5]});
  for (const auto& [name, set] : {std::pair{"a", true}, {"b", false}, {"c", false}, {"d", true}, {"e", true}, {"f", false}})
    EXPECT_EQ(anim->IsTriggerSet(name), set) << name;
  EXPECT_TRUE(anim->GetBool("b"));
  anim->SetTrigger("f");
  EXPECT_TRUE(anim->IsTriggerSet("f"));
}

}  // namespace
