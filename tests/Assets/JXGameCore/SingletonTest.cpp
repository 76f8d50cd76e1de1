/*
 * Checks when Instance() finds, creates or refuses a component. Singleton hands out one that is
 * already in the scene and otherwise makes a carrier object that survives scene loads; once its
 * instance is destroyed or the engine quits, it answers null. SceneSingleton only searches. This
 * state outlasts a single test, so the fixture resets it before each one.
 */
#include "Assets/JXGameCore/Singleton.h"

#include "EngineFixture.h"

using namespace engine;

namespace game_types {
// The namespace matters, because the carrier object is named after the qualified type,
// game_types::Service.
struct Service : jx::Singleton<Service> {
  int awakes = 0;
  Service* seenInAwake = nullptr;
  void Awake() override {
    ++awakes;
    seenInAwake = Instance();  // re-entrant: the component being created
  }
};
struct Placed : jx::Singleton<Placed> {};
struct OnlyInScene : jx::SceneSingleton<OnlyInScene> {};
}  // namespace game_types

namespace {

using game_types::OnlyInScene;
using game_types::Placed;
using game_types::Service;

class SingletonTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
  }
  size_t Objects() { return eng().objects().size(); }
};

TEST_F(SingletonTest, FirstCallCreatesOneNamedCarrierThatSurvivesLoads) {
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->awakes, 1);
  EXPECT_EQ(s->seenInAwake, s);
  EXPECT_EQ(s->gameObject()->name(), std::string(jx::kSingletonPrefix) + "game_types::Service");
  size_t count = Objects();
  EXPECT_EQ(Service::Instance(), s);
  EXPECT_EQ(Objects(), count);
  eng().LoadScene([] {});
  EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, AnInstanceInTheSceneIsHandedOutAndNotKeptAcrossLoads) {
  GameObject* go = GameObject::Create("placed");
  auto* p = go->AddComponent<Placed>();
  size_t count = Objects();
  EXPECT_EQ(Placed::Instance(), p);
  EXPECT_EQ(Objects(), count);
  // The Ref turns false once its object is destroyed, so it can be tested after the load, where
  // the plain pointers could not be used.
  Ref<GameObject> ref(go);
  eng().LoadScene([] {});
  EXPECT_FALSE(ref);  // not marked to survive
}

TEST_F(SingletonTest, TwoInstancesInTheSceneGiveTheFirstAndCreateNothing) {
  auto* first = GameObject::Create("one")->AddComponent<Placed>();
  auto* second = GameObject::Create("two")->AddComponent<Placed>();
  size_t count = Objects();
  EXPECT_EQ(Placed::Instance(), first);
  EXPECT_EQ(Objects(), count);
  EXPECT_FALSE(second->IsDestroyed());
}

TEST_F(SingletonTest, OnceDestroyedTheTypeAnswersNullForGood) {
  Service* s = Service::Instance();
  Destroy(s->gameObject());
  Frames(1);
  EXPECT_TRUE(Service::IsQuitting());
  size_t count = Objects();
  EXPECT_EQ(Service::Instance(), nullptr);
  GameObject::Create("late")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), nullptr);  // even with another one around
  // The one extra object is "late" itself, so neither call to Instance() made a carrier.
  EXPECT_EQ(Objects(), count + 1);
}

TEST_F(SingletonTest, QuitSetsTheQuittingRule) {
  Service::Instance();
  eng().Quit();
  EXPECT_EQ(Service::Instance(), nullptr);
}

TEST_F(SingletonTest, SceneSingletonOnlyFindsAndKeepsLooking) {
  EXPECT_EQ(OnlyInScene::Instance(), nullptr);
  EXPECT_EQ(Objects(), 0u);
  // The null answer above is not remembered: the next call searches again and finds the new
  // component.
  auto* o = GameObject::Create("later")->AddComponent<OnlyInScene>();
  EXPECT_EQ(OnlyInScene::Instance(), o);
  Destroy(o->gameObject());
  Frames(1);
  EXPECT_EQ(OnlyInScene::Instance(), nullptr);
}

}  // namespace
