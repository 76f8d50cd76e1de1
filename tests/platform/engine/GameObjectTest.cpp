#include "EngineFixture.h"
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
}

}  // namespace
