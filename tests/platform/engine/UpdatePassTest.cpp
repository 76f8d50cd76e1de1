// What a frame's Update and LateUpdate passes call, and in what order, when the behaviours they
// walk are activated, enabled, disabled, destroyed or created while the passes run.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Messages since the last clear, in call order with single spaces between them, so a whole frame
// compares as one string.
std::string g_log;

void Note(const std::string& what) {
  if (!g_log.empty()) g_log += ' ';
  g_log += what;
}

// Logs its messages and runs, once, the action set for its next Update or LateUpdate.
class Actor : public MonoBehaviour {
 public:
  std::function<void()> onUpdate, onLate;
  bool lateToo = true;  // false: takes the default LateUpdate, as an update-only behaviour does
  void Awake() override { Note(name() + ".Awake"); }
  void OnEnable() override { Note(name() + ".OnEnable"); }
  void Start() override { Note(name() + ".Start"); }
  void Update() override {
    Note(name() + ".U");
    // The action is moved out before it runs. It may destroy this actor, and the function being
    // executed must not be a member that dies with it; nothing of the actor is used afterwards.
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }
  void LateUpdate() override {
    // Runs the engine's default body and logs nothing, so E shows up as E.U with no E.L in the
    // expected frames.
    if (!lateToo) return MonoBehaviour::LateUpdate();
    Note(name() + ".L");
    if (auto f = std::exchange(onLate, nullptr)) f();
  }
  void OnDisable() override { Note(name() + ".OnDisable"); }
  void OnDestroy() override { Note(name() + ".OnDestroy"); }
};

// A behaviour that only has the default bodies: it leaves both lists after its first frame.
struct Silent : MonoBehaviour {};

// Lists in this order: A B C P O D K E, K a child of D, E update-only, P parked (its object
// inactive) and O disabled after their first frame, and silent behaviours in between.
struct Stage {
  // Plain pointers: an entry is stale once its actor is destroyed, so a case must not look that
  // name up again. at() throws on an unknown name instead of adding a null entry.
  std::map<std::string, Actor*> actors;
  Actor* operator[](const std::string& n) { return actors.at(n); }
  GameObject* go(const std::string& n) { return actors.at(n)->gameObject(); }
};

class UpdatePassTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Creation order fixes the order in the lists, and D must come before K, which looks D up as
    // its parent.
    for (const char* n : {"A", "B", "C", "P", "O", "D", "K", "E"}) {
      Transform* parent = std::string(n) == "K" ? stage_.go("D")->transform() : nullptr;
      GameObject* go = GameObject::Create(n, parent);
      go->AddComponent<Silent>();
      stage_.actors[n] = go->AddComponent<Actor>();
    }
    stage_["E"]->lateToo = false;
    // All of them run one frame first, so P and O have started and hold places in the lists when
    // they are switched off. Coming back later they get OnEnable and Update but no second Start.
    Frames(1);
    stage_.go("P")->SetActive(false);
    stage_["O"]->SetEnabled(false);
    // Lets the lists settle without P and O, then drops the log of the set-up.
    Frames(2);
    g_log.clear();
  }
  // Runs one frame and hands over its log, leaving the log empty for the next. Anything logged
  // since the last clear, such as by a case's arrange, stands in front.
  std::string Frame() {
    Frames(1);
    return std::exchange(g_log, {});
  }
  Stage stage_;
};

// A frame with no changes: P and O are missing from both halves and E from the second.
const std::string kQuietFrame = "A.U B.U C.U D.U K.U E.U A.L B.L C.L D.L K.L";

struct Case {
  const char* what;
  std::function<void(Stage&, Engine&)> arrange;  // runs before the frame
  std::string frame, next;
  std::string then = {};  // the frame after, when not `next` again
};

// A change takes effect in the running pass if the walk has not reached the entry yet, otherwise
// from the next pass on. P stands after C and before E: woken by C it gets P.U and P.L in the same
// frame, woken by E it gets P.L alone.
TEST_F(UpdatePassTest, ChangesDuringThePassesReachExactlyTheEntriesNotYetVisited) {
  const std::vector<Case> cases = {
      {"C deactivates D and its child",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { s.go("D")->SetActive(false); }; },
       "A.U B.U C.U D.OnDisable K.OnDisable E.U A.L B.L C.L", "A.U B.U C.U E.U A.L B.L C.L"},
      {"C deactivates B, already updated",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { s.go("B")->SetActive(false); }; },
       "A.U B.U C.U B.OnDisable D.U K.U E.U A.L C.L D.L K.L", "A.U C.U D.U K.U E.U A.L C.L D.L K.L"},
      {"C reactivates the parked P",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { s.go("P")->SetActive(true); }; },
       "A.U B.U C.U P.OnEnable P.U D.U K.U E.U A.L B.L C.L P.L D.L K.L",
       "A.U B.U C.U P.U D.U K.U E.U A.L B.L C.L P.L D.L K.L"},
      {"E reactivates P: past its Update, before its LateUpdate",
       [](Stage& s, Engine&) { s["E"]->onUpdate = [&s] { s.go("P")->SetActive(true); }; },
       "A.U B.U C.U D.U K.U E.U P.OnEnable A.L B.L C.L P.L D.L K.L",
       "A.U B.U C.U P.U D.U K.U E.U A.L B.L C.L P.L D.L K.L"},
      {"A reactivates P and C parks it again",
       [](Stage& s, Engine&) {
         // P is ahead of the walk for both actions, so it is enabled and disabled again before its
         // turn and gets no P.U.
         s["A"]->onUpdate = [&s] { s.go("P")->SetActive(true); };
         s["C"]->onUpdate = [&s] { s.go("P")->SetActive(false); };
       },
       "A.U P.OnEnable B.U C.U P.OnDisable D.U K.U E.U A.L B.L C.L D.L K.L", kQuietFrame},
      {"C enables the disabled O",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { s["O"]->SetEnabled(true); }; },
       "A.U B.U C.U O.OnEnable O.U D.U K.U E.U A.L B.L C.L O.L D.L K.L",
       "A.U B.U C.U O.U D.U K.U E.U A.L B.L C.L O.L D.L K.L"},
      {"C disables D, not its child",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { s["D"]->SetEnabled(false); }; },
       "A.U B.U C.U D.OnDisable K.U E.U A.L B.L C.L K.L", "A.U B.U C.U K.U E.U A.L B.L C.L K.L"},
      {"C turns D off and on again",
       [](Stage& s, Engine&) {
         // D and K lie ahead, so after going off and on they still update once, at their old
         // places.
         s["C"]->onUpdate = [&s] {
           s.go("D")->SetActive(false);
           s.go("D")->SetActive(true);
         };
       },
       "A.U B.U C.U D.OnDisable K.OnDisable D.OnEnable K.OnEnable D.U K.U E.U A.L B.L C.L D.L K.L",
       kQuietFrame},
      {"C destroys D at the frame's end",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { Destroy(s.go("D")); }; },
       kQuietFrame + " D.OnDisable D.OnDestroy K.OnDisable K.OnDestroy", "A.U B.U C.U E.U A.L B.L C.L"},
      {"C destroys D at once",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { DestroyImmediate(s.go("D")); }; },
       "A.U B.U C.U D.OnDisable D.OnDestroy K.OnDisable K.OnDestroy E.U A.L B.L C.L",
       "A.U B.U C.U E.U A.L B.L C.L"},
      {"C destroys itself at once",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { DestroyImmediate(s.go("C")); }; },
       "A.U B.U C.U C.OnDisable C.OnDestroy D.U K.U E.U A.L B.L D.L K.L",
       "A.U B.U D.U K.U E.U A.L B.L D.L K.L"},
      {"C destroys B at once",
       [](Stage& s, Engine&) { s["C"]->onUpdate = [&s] { DestroyImmediate(s.go("B")); }; },
       "A.U B.U C.U B.OnDisable B.OnDestroy D.U K.U E.U A.L C.L D.L K.L",
       "A.U C.U D.U K.U E.U A.L C.L D.L K.L"},
      {"C creates an object: it starts on the next frame",
       [](Stage& s, Engine&) {
         // Awake and OnEnable run inside the call, while Start and the first Update wait for the
         // next frame. Start runs once, before A.U, so the third frame differs from the second and
         // needs its own text.
         s["C"]->onUpdate = [] { GameObject::Create("N")->AddComponent<Actor>(); };
       },
       "A.U B.U C.U N.Awake N.OnEnable D.U K.U E.U A.L B.L C.L D.L K.L",
       "N.Start A.U B.U C.U D.U K.U E.U N.U A.L B.L C.L D.L K.L N.L",
       "A.U B.U C.U D.U K.U E.U N.U A.L B.L C.L D.L K.L N.L"},
      {"C activates an object whose actor never woke",
       [](Stage& s, Engine&) {
         GameObject* q = GameObject::Create("Q");
         // Deactivated before the actor is added, so Awake does not run during arrange. Q then
         // behaves like a newly created object and not like P, which had already started.
         q->SetActive(false);
         q->AddComponent<Actor>();
         s["C"]->onUpdate = [q] { q->SetActive(true); };
       },
       "A.U B.U C.U Q.Awake Q.OnEnable D.U K.U E.U A.L B.L C.L D.L K.L",
       "Q.Start A.U B.U C.U D.U K.U E.U Q.U A.L B.L C.L D.L K.L Q.L",
       "A.U B.U C.U D.U K.U E.U Q.U A.L B.L C.L D.L K.L Q.L"},
      {"C disables D in its LateUpdate",
       [](Stage& s, Engine&) { s["C"]->onLate = [&s] { s["D"]->SetEnabled(false); }; },
       "A.U B.U C.U D.U K.U E.U A.L B.L C.L D.OnDisable K.L", "A.U B.U C.U K.U E.U A.L B.L C.L K.L"},
      {"C parks D in its Update and takes it back in its LateUpdate",
       [](Stage& s, Engine&) {
         // D loses its Update but not its LateUpdate: C.L brings it back while the second pass is
         // still ahead of D. Its child K follows it both times.
         s["C"]->onUpdate = [&s] { s.go("D")->SetActive(false); };
         s["C"]->onLate = [&s] { s.go("D")->SetActive(true); };
       },
       "A.U B.U C.U D.OnDisable K.OnDisable E.U A.L B.L C.L D.OnEnable K.OnEnable D.L K.L", kQuietFrame},
      {"a system between the passes disables D",
       [](Stage& s, Engine& e) {
         // The system runs in every frame, so a flag shared by all copies of the lambda limits it
         // to one action.
         auto once = std::make_shared<bool>(true);
         e.AddSystem([&s, once](float) {
           if (std::exchange(*once, false)) s["D"]->SetEnabled(false);
         });
       },
       "A.U B.U C.U D.U K.U E.U D.OnDisable A.L B.L C.L K.L", "A.U B.U C.U K.U E.U A.L B.L C.L K.L"},
      {"before the frame: D parked, P back, O enabled",
       [](Stage& s, Engine&) {
         s.go("D")->SetActive(false);
         s.go("P")->SetActive(true);
         s["O"]->SetEnabled(true);
       },
       "D.OnDisable K.OnDisable P.OnEnable O.OnEnable A.U B.U C.U P.U O.U E.U A.L B.L C.L P.L O.L",
       "A.U B.U C.U P.U O.U E.U A.L B.L C.L P.L O.L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new engine, so nothing left by the last one can show. The old pointers are
    // dropped in between, since teardown has made them stale.
    TearDown();
    stage_ = {};
    SetUp();
    // The log is not cleared after this, so changes made here directly open the first expected
    // frame.
    c.arrange(stage_, eng());
    EXPECT_EQ(Frame(), c.frame);
    EXPECT_EQ(Frame(), c.next);
    EXPECT_EQ(Frame(), c.then.empty() ? c.next : c.then);
  }
}

// A seeded storm of changes made from Updates, LateUpdates, a system and between frames, over
// a hierarchy that keeps being built and torn down. The log of every message is pinned by its
// hash: any change in what the passes call, or in what order, changes it.
struct Storm;
// Lets actors reach the running storm from their messages; it must be set before any of them gets
// a frame.
Storm* g_storm = nullptr;
void StormAct();

// Nothing of it is touched after the change it makes: the change may free it.
class StormActor : public MonoBehaviour {
 public:
  void Awake() override { Note(name() + ".Aw"); }
  void OnEnable() override { Note(name() + ".En"); }
  void Start() override { Note(name() + ".St"); }
  void Update() override {
    Note(name() + ".U");
    StormAct();
  }
  void LateUpdate() override {
    Note(name() + ".L");
    StormAct();
  }
  void OnDisable() override { Note(name() + ".Di"); }
  void OnDestroy() override { Note(name() + ".De"); }
};

struct Storm {
  std::uint32_t state = 12345;
  std::vector<Ref<StormActor>> actors;
  int made = 0;
  std::uint32_t chance = 20;  // one change in `chance` messages
  // Overflow wraps, which is defined for unsigned numbers, so the sequence is the same on every
  // platform. The low 8 bits are dropped because they repeat soonest. From 12345 the state becomes
  // 87628868, which shifts to 342300, and 342300 % 3 is 0. n must not be 0.
  std::uint32_t Next(std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
  // Destroyed actors keep their entries, so callers check the result for null. An empty list uses
  // up no number.
  StormActor* Pick() {
    if (actors.empty()) return nullptr;
    return actors[Next(static_cast<std::uint32_t>(actors.size()))].get();
  }
  void Make() {
    // One in three asks for a parent. The very first draw does, but the list is still empty, so n0
    // is a root.
    StormActor* parent = Next(3) == 0 ? Pick() : nullptr;
    GameObject* go = GameObject::Create("n" + std::to_string(made++), parent ? parent->transform() : nullptr);
    // Before the actor is added, so about a quarter start inactive and do not wake until something
    // activates them.
    if (Next(4) == 0) go->SetActive(false);
    if (Next(5) == 0) go->AddComponent<Silent>();
    actors.push_back(go->AddComponent<StormActor>());
  }
  // One change in `odds` calls.
  void Act(std::uint32_t odds) {
    // The number and order of draws are part of the pinned result: an extra or missing Next() call
    // shifts all later choices.
    if (Next(odds) != 0) return;
    StormActor* t = Pick();
    switch (Next(8)) {
      case 0: if (t) t->gameObject()->SetActive(false); break;
      case 1: if (t) t->gameObject()->SetActive(true); break;
      case 2: if (t) t->SetEnabled(false); break;
      case 3: if (t) t->SetEnabled(true); break;
      case 4: if (t) Destroy(t->gameObject()); break;
      // Case 5 takes the whole object with its children, case 6 just the component. Either may
      // free the actor whose message is running.
      case 5: if (t) DestroyImmediate(t->gameObject()); break;
      case 6: if (t) DestroyImmediate(t); break;
      default: Make(); break;
    }
  }
};

void StormAct() { g_storm->Act(g_storm->chance); }

TEST_F(UpdatePassTest, ASeededStormOfChangesCallsWhatItAlwaysHas) {
  // Dense: several changes in most passes. Sparse: most frames change nothing.
  const std::pair<std::uint32_t, std::uint64_t> storms[] = {{20, 12060731082795857167u}, {400, 15044022242401773834u}};
  for (auto [chance, expected] : storms) {
    SCOPED_TRACE(chance);
    TearDown();
    SetUp();
    Storm storm;
    storm.chance = chance;
    g_storm = &storm;
    for (int i = 0; i < 60; ++i) storm.Make();
    // Systems and the gaps between frames act more often than single messages: 20 / 8 + 1 gives
    // one in 3, and 400 / 8 + 1 one in 51.
    eng().AddSystem([&storm](float) { storm.Act(storm.chance / 8 + 1); });
    std::uint64_t hash = 1469598103934665603ull;
    size_t messages = 0;
    for (int f = 0; f < 400; ++f) {
      storm.Act(storm.chance / 8 + 1);
      // True for 8 of the 400 frames, starting with the first, which adds 160 objects to the 60
      // made above and keeps the hierarchy from dying out.
      if (f % 50 == 0)
        for (int i = 0; i < 20; ++i) storm.Make();
      Frames(1);
      for (char ch : g_log) {
        // Multiplying after each character makes the hash depend on order as well as content. The
        // cast keeps the result the same whether char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        // Counts separators, so a frame with n messages adds n - 1.
        messages += ch == ' ';
      }
      g_log.clear();
    }
    // Shows that the storm really kept running, which a hash alone would not tell.
    EXPECT_GT(messages, 20000u);
    EXPECT_EQ(hash, expected);
    // The engine goes while storm is still alive, because the system holds a reference to it.
    // SetUp then clears the log and leaves a working fixture for the final TearDown.
    TearDown();
    SetUp();
  }
}

}  // namespace
