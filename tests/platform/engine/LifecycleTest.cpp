#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/null/NullBackend.h"
#include "platform/engine/ui/Button.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::vector<std::string> g_log;

class Recorder : public MonoBehaviour {
 public:
  std::string tag = "?";
  void Awake() override { g_log.push_back(name() + ".Awake"); }
  void OnEnable() override { g_log.push_back(name() + ".OnEnable"); }
  void Start() override { g_log.push_back(name() + ".Start"); }
  void Update() override { g_log.push_back(name() + ".Update"); }
  void OnDisable() override { g_log.push_back(name() + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(name() + ".OnDestroy"); }
};

// Looks itself up in its own Awake, as a static instance set there must be visible.
class SelfFinder : public MonoBehaviour {
 public:
  SelfFinder* foundInAwake = nullptr;
  void Awake() override { foundInAwake = FindObjectOfType<SelfFinder>(); }
};

class Counter : public MonoBehaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log.clear();
  }
  std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadWakesEveryObjectBeforeAnyStartAndStartsBeforeFirstUpdate) {
  eng().LoadScene([] {
    GameObject::Create("A")->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
  });
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A.Start", "B.Start", "A.Update", "B.Update"}));
  Frames(2);
  EXPECT_EQ(Take(), (Log{"A.Update", "B.Update", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationAndDoNotUpdate) {
  GameObject* go = GameObject::Create("C");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Log{"C.Awake", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"C.Start", "C.Update"}));
  go->SetActive(false);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"C.OnDisable"}));
}

TEST_F(LifecycleTest, ParentDeactivationStopsChildUpdates) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("K", parent->transform());
  auto* counter = child->AddComponent<Counter>();
  Frames(2);
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(3);
  EXPECT_EQ(counter->updates, 2);
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(counter->updates, 3);
}

// Logs under a label of its own, and runs a handler once at its next OnEnable.
class Neighbour : public MonoBehaviour {
 public:
  explicit Neighbour(std::string l) : label(std::move(l)) {}
  std::string label;
  std::function<void()> onEnable;
  void OnEnable() override {
    g_log.push_back(label + ".OnEnable");
    if (onEnable) std::exchange(onEnable, {})();
  }
  void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
};

// An activation reaches the object's behaviours as they stand when it gets to each: past one
// removed before, one removed and one added by a handler on the way, in the first places and
// beyond them.
TEST_F(LifecycleTest, AnActivationReachesTheBehavioursAsRemovalsAndAddsLeaveThem) {
  GameObject* go = GameObject::Create("x");
  auto add = [&](const char* label) { return go->AddComponent<Neighbour>(label); };
  Neighbour* a = add("a");
  Neighbour* b = add("b");
  Neighbour* c = add("c");
  Neighbour* d = add("d");
  Neighbour* e = add("e");  // the sixth component, the transform first
  Take();
  DestroyImmediate(b);
  EXPECT_EQ(Take(), (Log{"b.OnDisable"}));
  go->SetActive(false);
  EXPECT_EQ(Take(), (Log{"a.OnDisable", "c.OnDisable", "d.OnDisable", "e.OnDisable"}));

  a->onEnable = [&] { DestroyImmediate(d); };
  Neighbour* f = nullptr;
  c->onEnable = [&] { f = add("f"); };
  go->SetActive(true);
  EXPECT_EQ(Take(), (Log{"a.OnEnable", "c.OnEnable", "f.OnEnable", "e.OnEnable"}));
  EXPECT_EQ(go->GetComponent<Neighbour>(), a);
  EXPECT_EQ(go->components().size(), 5u);
  EXPECT_EQ(go->components()[3].get(), e);
  EXPECT_EQ(go->components()[4].get(), f);
  go->SetActive(false);
  EXPECT_EQ(Take(), (Log{"a.OnDisable", "c.OnDisable", "e.OnDisable", "f.OnDisable"}));
}

// Runs a handler once, from its Awake, OnEnable or OnDisable.
class Mover : public MonoBehaviour {
 public:
  std::function<void()> onAwake, onEnable, onDisable;
  void Awake() override { Run(onAwake); }
  void OnEnable() override { Run(onEnable); }
  void OnDisable() override { Run(onDisable); }

 private:
  static void Run(std::function<void()>& f) {
    if (f) std::exchange(f, {})();
  }
};

// A child moved away by a handler of an earlier sibling, while its parent's switch walks the
// children, is left to its new parent's state, whichever handler moves it.
TEST_F(LifecycleTest, AChildMovedAwayDuringTheWalkKeepsItsNewParentsState) {
  enum When { kAwake, kEnable, kDisable };
  for (When when : {kAwake, kEnable, kDisable}) {
    GameObject* parent = GameObject::Create("P");
    // Moved under an object of the state the walk leaves behind: the walk would flip it.
    GameObject* other = GameObject::Create("Q");
    other->SetActive(when == kDisable);
    if (when != kDisable) parent->SetActive(false);
    GameObject* first = GameObject::Create("A", parent->transform());
    GameObject* moved = GameObject::Create("C", parent->transform());
    moved->AddComponent<Recorder>();
    auto* mover = first->AddComponent<Mover>();
    // Woken first, so that the move comes from a plain OnEnable.
    if (when == kEnable) {
      parent->SetActive(true);
      parent->SetActive(false);
    }
    Frames(2);
    Take();
    (when == kAwake ? mover->onAwake : when == kEnable ? mover->onEnable : mover->onDisable) = [&] {
      moved->transform()->SetParent(other->transform(), false);
    };
    parent->SetActive(when != kDisable);
    EXPECT_EQ(moved->transform()->parent(), other->transform()) << when;
    EXPECT_EQ(moved->activeInHierarchy(), when == kDisable) << when;
    EXPECT_TRUE(Take().empty()) << when;  // C was neither enabled nor disabled
  }
}

// Behaviours with no Update of their own, each answering one of the switches, itself or through
// a base; hidden ones included.
class OnlyEnable : public MonoBehaviour {
 public:
  void OnEnable() override { g_log.push_back(name() + ".OnEnable"); }
};
class OnlyDisable : public MonoBehaviour {
 public:
  void OnDisable() override { g_log.push_back(name() + ".OnDisable"); }
};
class FromBase : public OnlyEnable {};
class Hidden : public MonoBehaviour {
  void OnEnable() override { g_log.push_back(name() + ".OnEnable"); }
  void OnDisable() override { g_log.push_back(name() + ".OnDisable"); }
};

// However long they have had nothing else to do, every switch of their object or of a parent
// reaches the behaviours that answer it.
TEST_F(LifecycleTest, SwitchesLongAfterTheStartStillReachEveryHandler) {
  GameObject* parent = GameObject::Create("P");
  GameObject* a = GameObject::Create("A", parent->transform());
  a->AddComponent<OnlyEnable>();
  a->AddComponent<OnlyDisable>();
  GameObject* b = GameObject::Create("B", parent->transform());
  b->AddComponent<FromBase>();
  b->AddComponent<Hidden>();
  Frames(3);  // started, and off the per-frame lists
  Take();
  for (int i = 0; i < 3; ++i) {
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Log{"A.OnDisable", "B.OnDisable"})) << i;
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"A.OnEnable", "B.OnEnable", "B.OnEnable"})) << i;
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_EQ(Take(), (Log{"B.OnDisable", "B.OnEnable", "B.OnEnable"})) << i;
  }
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdateButKeepsItsObjectActive) {
  auto* c = GameObject::Create("D")->AddComponent<Counter>();
  Frames(1);
  c->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(c->updates, 1);
  c->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(c->updates, 2);
}

// Enables another behaviour from its own Start.
class Enabler : public MonoBehaviour {
 public:
  MonoBehaviour* target = nullptr;
  void Start() override { target->SetEnabled(true); }
};

// Behaviours woken and then parked before their first frame (pooled, hidden or disabled) wait
// any number of frames, and start on the first frame after whatever makes them ready.
TEST_F(LifecycleTest, AParkedBehaviourStartsOnTheFrameAfterItBecomesReady) {
  GameObject* pooled = GameObject::Create("pooled");
  pooled->AddComponent<Recorder>();
  pooled->SetActive(false);
  GameObject* group = GameObject::Create("group");
  GameObject::Create("grouped", group->transform())->AddComponent<Recorder>();
  group->SetActive(false);
  auto* off = GameObject::Create("off")->AddComponent<Recorder>();
  off->SetEnabled(false);
  auto* late = GameObject::Create("late")->AddComponent<Recorder>();
  late->SetEnabled(false);
  Frames(5);
  Take();

  pooled->SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"pooled.OnEnable", "pooled.Start", "pooled.Update"}));
  group->SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"grouped.OnEnable", "grouped.Start", "pooled.Update", "grouped.Update"}));
  off->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"off.OnEnable", "off.Start", "pooled.Update", "grouped.Update", "off.Update"}));

  // Enabled by a Start of the same pass, after the pass has passed it by: the next frame.
  GameObject::Create("enabler")->AddComponent<Enabler>()->target = late;
  Frames(1);
  EXPECT_EQ(Take(), (Log{"late.OnEnable", "pooled.Update", "grouped.Update", "off.Update"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"late.Start", "pooled.Update", "grouped.Update", "off.Update", "late.Update"}));
}

// Activates another object from its own Start.
class Activator : public MonoBehaviour {
 public:
  GameObject* target = nullptr;
  void Start() override { target->SetActive(true); }
};

// Makes, in its own Start, an Activator of the target: a Start of the next round of the pass.
class ActivatorMaker : public MonoBehaviour {
 public:
  GameObject* target = nullptr;
  void Start() override { GameObject::Create("activator")->AddComponent<Activator>()->target = target; }
};

// Passes that find a parked behaviour still waiting leave it be; one made ready by a Start that
// runs before it in the same pass starts in that frame.
TEST_F(LifecycleTest, AParkedBehaviourMadeReadyEarlierInThePassStartsThatFrame) {
  GameObject* pooled = GameObject::Create("pooled");
  pooled->AddComponent<Recorder>();
  pooled->SetActive(false);
  GameObject* other = GameObject::Create("other");
  other->AddComponent<Recorder>();
  other->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    GameObject::Create("busy")->AddComponent<Counter>();  // each frame's pass has something to start
    Frames(1);
  }
  Take();
  GameObject::Create("maker")->AddComponent<ActivatorMaker>()->target = pooled;
  Frames(1);
  EXPECT_EQ(Take(), (Log{"pooled.OnEnable", "pooled.Start", "pooled.Update"}));
  GameObject::Create("busy")->AddComponent<Counter>();
  Frames(1);
  EXPECT_EQ(Take(), (Log{"pooled.Update"}));
  other->SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"other.OnEnable", "other.Start", "pooled.Update", "other.Update"}));
}

// More readied at once than are noted one by one: all start, in the order they were made.
TEST_F(LifecycleTest, ManyParkedBehavioursReadiedAtOnceAllStartInOrder) {
  std::vector<GameObject*> pooled;
  for (int i = 0; i < 100; ++i) {
    pooled.push_back(GameObject::Create("p" + std::to_string(i)));
    pooled.back()->AddComponent<Recorder>();
    pooled.back()->SetActive(false);
  }
  GameObject::Create("busy")->AddComponent<Counter>();
  Frames(2);
  Take();
  for (size_t i = pooled.size(); i-- > 0;) pooled[i]->SetActive(true);
  Take();
  Frames(1);
  const Log log = Take();
  ASSERT_EQ(log.size(), 200u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(log[static_cast<size_t>(i)], "p" + std::to_string(i) + ".Start");
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesTheComponentDuringItsOwnAwake) {
  auto* f = GameObject::Create("F")->AddComponent<SelfFinder>();
  EXPECT_EQ(f->foundInAwake, f);
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrameAndHandlesReadNull) {
  GameObject* go = GameObject::Create("E");
  GameObject* child = GameObject::Create("E1", go->transform());
  child->AddComponent<Recorder>();
  Ref<GameObject> ref(go);
  Ref<Recorder> childRef(child->GetComponent<Recorder>());
  Frames(1);
  Take();
  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(Take(), (Log{"E1.Update", "E1.OnDisable", "E1.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("E"), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterADelayCountsGameTime) {
  Ref<GameObject> ref(GameObject::Create("G"));
  Destroy(ref.get(), 0.5f);
  Frames(29);  // 0.483 s
  EXPECT_TRUE(ref);
  Frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, HandleOfAReusedSlotStaysNull) {
  Ref<GameObject> old(GameObject::Create("old"));
  Destroy(old.get());
  Frames(1);
  for (int i = 0; i < 10; ++i) GameObject::Create("new");
  EXPECT_FALSE(old);
}

TEST_F(LifecycleTest, HandlesStayNullHoweverOftenTheirSlotIsTakenAgain) {
  // Each renewal gives the slot back and takes it again at once: the same slot, many times over,
  // until its generations run out.
  const size_t before = detail::Slots::Taken();
  GameObject* go = GameObject::Create("renewed");
  const size_t taken = detail::Slots::Taken();
  std::vector<Ref<GameObject>> old;
  for (int i = 0; i < 1000; ++i) {
    old.emplace_back(go);
    go->RenewHandles();
  }
  Ref<GameObject> now(go);
  EXPECT_EQ(now.get(), go);
  for (size_t i = 0; i < old.size(); ++i) ASSERT_FALSE(old[i]) << "handle " << i;
  EXPECT_EQ(detail::Slots::Taken(), taken);
  Destroy(go);
  Frames(1);
  EXPECT_FALSE(now);
  EXPECT_EQ(detail::Slots::Taken(), before);
}

TEST_F(LifecycleTest, QuitSendsOnDestroyToEverything) {
  GameObject::Create("Q")->AddComponent<Recorder>();
  Frames(1);
  Take();
  eng().Quit();
  EXPECT_EQ(Take(), (Log{"Q.OnDisable", "Q.OnDestroy"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsObjectsMarkedToSurvive) {
  Ref<GameObject> keep(GameObject::Create("keep"));
  Ref<GameObject> drop(GameObject::Create("drop"));
  DontDestroyOnLoad(keep.get());
  eng().LoadScene([] { GameObject::Create("fresh"); });
  EXPECT_TRUE(keep);
  EXPECT_FALSE(drop);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
}

TEST_F(LifecycleTest, PrefabInstantiateWakesAfterPlacement) {
  struct Placed : MonoBehaviour {
    Vector3 seen;
    void Awake() override { seen = transform()->position(); }
  };
  Resources::RegisterPrefab("Test/Placed", [] {
    GameObject* go = GameObject::Create("Placed");
    go->AddComponent<Placed>();
    GameObject::Create("Child", go->transform());
    return go;
  });
  const Prefab* prefab = Resources::LoadPrefab("Test/Placed");
  ASSERT_NE(prefab, nullptr);
  GameObject* go = Instantiate(*prefab, Vector3{3, 4, 0}, Quaternion::identity());
  EXPECT_EQ(go->GetComponent<Placed>()->seen, (Vector3{3, 4, 0}));
  EXPECT_EQ(go->transform()->childCount(), 1);
  EXPECT_EQ(Resources::LoadPrefab("Test/Missing"), nullptr);
  Resources::Clear();
}

TEST_F(LifecycleTest, InstantiateCopiesAnObjectWithItsChildren) {
  GameObject* src = GameObject::Create("Src");
  src->transform()->SetPosition({1, 2, 0});
  src->AddComponent<Counter>()->updates = 7;
  GameObject* kid = GameObject::Create("Kid", src->transform());
  kid->transform()->SetLocalPosition({0, 1, 0});
  kid->SetActive(false);
  GameObject* copy = Instantiate(*src);
  EXPECT_EQ(copy->name(), "Src(Clone)");
  EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 0}));
  EXPECT_EQ(copy->GetComponent<Counter>()->updates, 7);
  EXPECT_NE(copy->GetComponent<Counter>(), src->GetComponent<Counter>());
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* copiedKid = copy->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(copiedKid->activeSelf());
  EXPECT_EQ(copiedKid->transform()->position(), (Vector3{1, 3, 0}));
}

// A copy's behaviours, the source's and its children's, live their own lives: woken and enabled
// as the copy comes to life, disabled and enabled again with it.
TEST_F(LifecycleTest, ACopysBehavioursRunTheirLifecycleWithTheCopy) {
  GameObject* src = GameObject::Create("S");
  src->AddComponent<Recorder>();
  GameObject::Create("K", src->transform())->AddComponent<Recorder>();
  Frames(1);
  Take();
  GameObject* copy = Instantiate(*src);
  EXPECT_EQ(Take(), (Log{"S(Clone).Awake", "S(Clone).OnEnable", "K.Awake", "K.OnEnable"}));
  copy->SetActive(false);
  EXPECT_EQ(Take(), (Log{"S(Clone).OnDisable", "K.OnDisable"}));
  copy->SetActive(true);
  EXPECT_EQ(Take(), (Log{"S(Clone).OnEnable", "K.OnEnable"}));
}

TEST_F(LifecycleTest, GetComponentsInChildrenIsInHierarchyOrderAndSkipsInactiveUnlessAsked) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform());
  GameObject* a1 = GameObject::Create("a1", a->transform());
  GameObject* b = GameObject::Create("b", root->transform());
  for (GameObject* g : {b, a1, root, a}) g->AddComponent<Counter>();
  a->SetActive(false);
  auto names = [](const std::vector<Counter*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
  };
  EXPECT_EQ(names(root->GetComponentsInChildren<Counter>()), (Log{"root", "b"}));
  EXPECT_EQ(names(root->GetComponentsInChildren<Counter>(true)), (Log{"root", "a", "a1", "b"}));
  EXPECT_EQ(FindObjectsOfType<Counter>().size(), 2u);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPosition) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetLocalScale({2, 2, 1});
  p->transform()->SetLocalEulerAngles({0, 0, 90});
  GameObject* c = GameObject::Create("c");
  c->transform()->SetPosition({1, 1, 0});
  c->transform()->SetParent(p->transform());
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 1, 1e-4);
  Vector3 l = c->transform()->localPosition();  // (-9, 1) turned by -90 degrees, halved
  EXPECT_NEAR(l.x, 0.5f, 1e-4);
  EXPECT_NEAR(l.y, 4.5f, 1e-4);
  c->transform()->SetParent(nullptr);
  EXPECT_NEAR(c->transform()->position().x, 1, 1e-4);
  Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

// Destroys its own object from a coroutine started in Awake, and keeps using itself afterwards,
// as game code does between two waits.
class SelfDestroyer : public MonoBehaviour {
 public:
  int legs = 0;
  Coroutine routine;
  void Awake() override { routine = StartCoroutine(Run()); }
  IEnumerator Run() {
    DestroyImmediate(gameObject());
    ++legs;
    co_yield nullptr;
    ++legs;  // never: a destroyed owner's coroutines end
  }
};

struct Worker : MonoBehaviour {
  int legs = 0;
  IEnumerator Done() { co_return; }
  IEnumerator DestroyThenGoOn(GameObject* victim) {
    DestroyImmediate(victim);
    ++legs;
    co_yield nullptr;
    ++legs;
  }
};

TEST_F(LifecycleTest, CoroutineStartedInAwakeDuringALoadMayDestroyItsOwnObject) {
  Ref<SelfDestroyer> ref;
  eng().LoadScene([&] { ref = GameObject::Create("S")->AddComponent<SelfDestroyer>(); });
  EXPECT_FALSE(ref);
  Frames(2);
  EXPECT_EQ(GameObject::Find("S"), nullptr);
}

TEST_F(LifecycleTest, CoroutineDestroyingAnotherObjectOutsideAFrameKeepsRunning) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  w->StartCoroutine(w->Done());  // finished, still listed until the next reap
  GameObject* victim = GameObject::Create("victim");
  w->StartCoroutine(w->DestroyThenGoOn(victim));
  EXPECT_EQ(w->legs, 1);
  Frames(1);
  EXPECT_EQ(w->legs, 2);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

TEST_F(LifecycleTest, ButtonHandlersMayDestroyTheirOwnObjectDirectlyOrFromACoroutine) {
  for (bool viaCoroutine : {false, true}) {
    SCOPED_TRACE(viaCoroutine ? "from a coroutine" : "directly");
    GameObject* go = GameObject::Create("B");
    auto* button = go->AddComponent<ui::Button>();
    auto* w = go->AddComponent<Worker>();
    Frames(1);
    button->AddListener([w, go, viaCoroutine](GameObject*) {
      if (viaCoroutine) {
        w->StartCoroutine(w->DestroyThenGoOn(go));
      } else {
        DestroyImmediate(go);
        ++w->legs;  // the handler still holds its behaviour
      }
    });
    Ref<GameObject> ref(go);
    EXPECT_TRUE(button->Click());  // clicks arrive between frames
    EXPECT_FALSE(ref);
    Frames(2);
  }
}

}  // namespace

namespace {

// A clock whose sleeps wake late by a fixed amount, as a loaded desktop's do.
class LateWakingBackend : public engine::NullBackend {
 public:
  LateWakingBackend(int frames, double late) : NullBackend(frames), late_(late) {}
  void Sleep(double seconds) override { NullBackend::Sleep(seconds + late_); }

 private:
  double late_;
};

}  // namespace

TEST_F(EngineTest, TheLoopKeepsItsFrameRateWhenSleepsWakeLate) {
  // 1.5 ms late on every sleep would make a loop that sleeps "the rest of this frame" run at
  // about 55 frames a second; the next sleep makes up for the last one's lateness.
  struct Case {
    double late;
  } cases[] = {{0.0}, {0.0015}, {0.010}};
  for (const Case& c : cases) {
    Restart();
    LateWakingBackend backend(600, c.late);
    eng().SetTargetFrameRate(60);
    eng().Run(backend);
    const double seconds = backend.Now();
    EXPECT_NEAR(seconds, 10.0, 0.05) << "600 frames at 60 a second, sleeps " << c.late << " s late";
  }
}
