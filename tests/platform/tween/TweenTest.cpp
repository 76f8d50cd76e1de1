/*
 * Checks the tween kit by starting tweens on live engine objects, letting known amounts of time
 * pass and reading the tweened values back. Many tests use the fixture's camera, whose size under
 * a linear tween from 0 to 1 is the progress itself, so delay, loops and timing show as plain
 * numbers. Tables drive the parameterised tests; the shortcut table holds functions, not objects,
 * because its objects have to be built inside the running test. The later tests are about order
 * and lifetime: what an action sees, what a kill stops and what an old handle can still reach.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/tween/TweenFixture.h"

using namespace engine;
using testing_support::TweenTest;

namespace {

// ---- every shortcut reaches its end value exactly -------------------------------------------

struct Shortcut {
  // Becomes the last part of the gtest name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // Makes the objects and the tween (0.3 s, overshooting ease), and gives a reader of the value.
  std::function<std::function<std::vector<float>()>()> start;
  // Compared with the read value float by float and without tolerance, so it must have as many
  // elements as the reader returns.
  std::vector<float> end;
};

// V and C flatten their argument into a vector, so that one reader type and one comparison serve
// values of one, three or four floats.
std::vector<float> V(Vector3 v) { return {v.x, v.y, v.z}; }
std::vector<float> C(Color c) { return {c.r, c.g, c.b, c.a}; }

// Most of the default components, such as 0.3 and 0.7, have no exact binary form. A tween that
// ended on a sum of start and steps, instead of on the given end, could therefore miss the exact
// comparison.
Transform* NewTransform(Vector3 pos = {0.3f, -1.7f, 2}, Vector3 scale = {0.7f, 1.3f, 1}) {
  Transform* t = GameObject::Create("t")->transform();
  t->SetLocalPosition(pos);
  t->SetLocalScale(scale);
  return t;
}

const Color kStart{0.2f, 0.4f, 0.6f, 0.8f};
const Color kEnd{0.9f, 0.1f, 0.3f, 0.35f};

// The table is built once, when the suite is instantiated, and outlives the single tests. That is
// why a case holds a start function: the game objects are created when a test calls it, after
// SetUp has prepared the engine.
const std::vector<Shortcut>& Shortcuts() {
  static const std::vector<Shortcut> cases = {
      {"Move",
       [] {
         Transform* t = NewTransform();
         tween::DOMove(t, {1.1f, 2.3f, -0.7f}, 0.3f).SetEase(tween::Ease::OutBack);
         // Wrapping the lambda in std::function gives the return type that start declares. The
         // reader holds a bare pointer, so it may be called only while the object lives.
         return std::function([t] { return V(t->position()); });
       },
       {1.1f, 2.3f, -0.7f}},
      {"Scale",
       [] {
         Transform* t = NewTransform();
         tween::DOScale(t, {0.1f, 1.9f, 0.3f}, 0.3f).SetEase(tween::Ease::InBack);
         return std::function([t] { return V(t->localScale()); });
       },
       {0.1f, 1.9f, 0.3f}},
      {"PunchScaleReturnsToStart",
       [] {
         Transform* t = NewTransform();
         // A punch has no end argument: it must come back to the scale it began with, so the
         // expected end is NewTransform's default scale. For this case the two checks on the way
         // compare with the same value.
         tween::DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.3f, 10, 1);
         return std::function([t] { return V(t->localScale()); });
       },
       {0.7f, 1.3f, 1}},
      {"ShakePositionReturnsToStart",
       [] {
         Transform* t = NewTransform();
         tween::DOShakePosition(t, 0.3f, 0.2f, 10, 90);
         return std::function([t] { return V(t->localPosition()); });
       },
       {0.3f, -1.7f, 2}},
      {"Jump",
       [] {
         Transform* t = NewTransform();
         tween::DOJump(t, {4.1f, -0.3f, 0.2f}, 0.2f, 1, 0.3f);
         return std::function([t] { return V(t->position()); });
       },
       {4.1f, -0.3f, 0.2f}},
      {"OrthoSize",
       [] {
         auto* c = GameObject::Create("c")->AddComponent<Camera>();
         tween::DOOrthoSize(c, 4.25f, 0.3f).SetEase(tween::Ease::OutBack);
         return std::function([c] { return std::vector<float>{c->orthographicSize}; });
       },
       {4.25f}},
      {"Volume",
       [] {
         auto* a = GameObject::Create("a")->AddComponent<AudioSource>();
         // Sets a known start, so that the fade to 0.15 has a distance to cover and the value on
         // the way differs from both ends.
         a->SetVolume(0.5f);
         tween::DOFade(a, 0.15f, 0.3f);
         return std::function([a] { return std::vector<float>{a->volume()}; });
       },
       {0.15f}},
      {"SpriteColor",
       [] {
         auto* s = GameObject::Create("s")->AddComponent<SpriteRenderer>();
         s->color = kStart;
         tween::DOColor(s, kEnd, 0.3f).SetEase(tween::Ease::InBack);
         return std::function([s] { return C(s->color); });
       },
       C(kEnd)},
      {"SpriteAlphaKeepsColour",
       [] {
         auto* s = GameObject::Create("s")->AddComponent<SpriteRenderer>();
         s->color = kStart;
         // A fade may write alpha alone. The reader returns all four channels, so a change to red,
         // green or blue would fail the comparison with kStart's colour.
         tween::DOFade(s, 0.0f, 0.3f);
         return std::function([s] { return C(s->color); });
       },
       {0.2f, 0.4f, 0.6f, 0.0f}},
      {"GraphicColor",
       [] {
         auto* g = GameObject::Create("g")->AddComponent<ui::Text>();
         g->color = kStart;
         tween::DOColor(g, kEnd, 0.3f);
         return std::function([g] { return C(g->color); });
       },
       C(kEnd)},
      {"GraphicAlphaKeepsColour",
       [] {
         auto* g = GameObject::Create("g")->AddComponent<ui::Text>();
         g->color = kStart;
         tween::DOFade(g, 1.0f, 0.3f).SetEase(tween::Ease::OutBack);
         return std::function([g] { return C(g->color); });
       },
       {0.2f, 0.4f, 0.6f, 1.0f}},
  };
  return cases;
}

class ShortcutTest : public TweenTest, public ::testing::WithParamInterface<Shortcut> {};

// Runs one table row. Seven frames of 1/60 s are about 0.117 s of the 0.3 s, and eleven more make
// 18 frames, which is 0.3 s. The ten extra frames show that a finished tween no longer writes its
// target, and the last check that nothing was logged.
TEST_P(ShortcutTest, MovesOnTheWayAndEndsExactlyAtItsEndValue) {
  auto read = GetParam().start();
  const std::vector<float> before = read();
  Frames(7);  // on the way
  const std::vector<float> mid = read();
  EXPECT_NE(mid, before) << "did not move";
  EXPECT_NE(mid, GetParam().end) << "jumped to the end";
  Frames(11);  // 0.3 s: the end, within float steps
  EXPECT_EQ(read(), GetParam().end);
  Frames(10);
  EXPECT_EQ(read(), GetParam().end) << "moved after the end";
  EXPECT_TRUE(Debug::Captured().empty());
}

INSTANTIATE_TEST_SUITE_P(All, ShortcutTest, ::testing::ValuesIn(Shortcuts()),
                         [](const auto& p) { return std::string(p.param.name); });

// The tween is given a world position while the child stores a local one. The parent sits at 5
// with scale 2, so world x 1 needs local x (1 - 5) / 2 = -2. A tween that wrote its end as a local
// position would land at world x 7.
TEST_F(TweenTest, MoveReachesItsWorldEndUnderAMovedAndScaledParent) {
  Transform* parent = NewTransform({5, 5, 0}, {2, 2, 1});
  Transform* child = GameObject::Create("child", parent)->transform();
  tween::DOMove(child, {1, 2, 0}, 0.25f);
  Step(0.25f);
  EXPECT_NEAR(child->position().x, 1, 1e-5);
  EXPECT_NEAR(child->position().y, 2, 1e-5);
  EXPECT_FLOAT_EQ(child->localPosition().x, -2);
}

// ---- eases ----------------------------------------------------------------------------------

struct EasePoint {
  int ease;  // the kit's ease number, 0 = none set
  float t;
  float expected;
};

// The tween goes from 0 to 1 in one second, so the time stepped is the progress and the camera's
// size is the eased value.
class EaseTest : public TweenTest, public ::testing::WithParamInterface<EasePoint> {};

TEST_P(EaseTest, ValueAtAPoint) {
  const EasePoint p = GetParam();
  auto t = tween::DOOrthoSize(cam, 1.0f, 1.0f);
  // With 0 the ease is left unset, and the row then checks the kit's default.
  if (p.ease) t.SetEase(static_cast<tween::Ease>(p.ease));
  Step(p.t);
  EXPECT_NEAR(cam->orthographicSize, p.expected, 1e-5);
}

// The expected values follow from the curves: ease 6 is 1 - (1 - t)^2, which gives 0.4375 at 0.25.
// Ease 27 is ease 26 mirrored, so its value at 0.75 is 1 minus the value of 26 at 0.25: 1 +
// 0.0641366.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(EasePoint{1, 0.25f, 0.25f}, EasePoint{1, 0.75f, 0.75f},
                      EasePoint{6, 0.25f, 0.4375f}, EasePoint{6, 0.5f, 0.75f},
                      EasePoint{0, 0.5f, 0.75f},  // the default is OutQuad
                      EasePoint{26, 0.25f, -0.0641366f}, EasePoint{26, 0.5f, -0.0876975f},
                      EasePoint{27, 0.5f, 1.0876975f}, EasePoint{27, 0.75f, 1.0641366f}),
    [](const auto& p) {
      // Gives names such as Ease26At25. Two rows with the same ease and the same hundredths of t
      // would clash.
      return "Ease" + std::to_string(p.param.ease) + "At" + std::to_string(static_cast<int>(p.param.t * 100));
    });

TEST_F(TweenTest, BackCurvesOvershootOnTheWayAndLandOnTheEnd) {
  auto* other = GameObject::Create("c2")->AddComponent<Camera>();
  other->orthographicSize = 0;
  tween::DOOrthoSize(cam, 1.0f, 1.0f).SetEase(tween::Ease::InBack);
  tween::DOOrthoSize(other, 1.0f, 1.0f).SetEase(tween::Ease::OutBack);
  float lowest = 0, highest = 0;
  // Sixteen steps of 1/16 s add up to exactly one second, so the last step lands on the end. The
  // extremes are collected after each step because the overshoot is gone by then.
  for (int i = 0; i < 16; ++i) {
    Step(1.0f / 16);
    lowest = std::min(lowest, cam->orthographicSize);
    highest = std::max(highest, other->orthographicSize);
  }
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(highest, 1.05f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  EXPECT_EQ(other->orthographicSize, 1.0f);
}

// ---- timing ---------------------------------------------------------------------------------

struct Maker : MonoBehaviour {
  Camera* cam = nullptr;
  int makeAt = 0;
  void Update() override {
    // Testing for equality makes the tween in one frame only; a test for "at least" would start
    // another one in each later frame.
    if (Time::frameCount() == makeAt) tween::DOOrthoSize(cam, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
  }
};

// The second step makes the tween in its Update and must leave the size at 0, although 0.25 s
// passed in that frame. Only the third step counts, giving 0.25.
TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingOnTheNextStep) {
  auto* maker = GameObject::Create("maker")->AddComponent<Maker>();
  maker->cam = cam;
  maker->makeAt = 2;
  Step(0.25f);
  Step(0.25f);  // made in this frame's Update
  EXPECT_EQ(cam->orthographicSize, 0.0f);
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 0.25f);
}

// The counterpart of the test before: with no frame running when the tween is made, the whole next
// step belongs to it.
TEST_F(TweenTest, ATweenMadeBetweenFramesCountsFromTheFirstStep) {
  Probe();
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 0.25f);
}

// The tween runs from the 0.5 set during the wait, so a quarter of the way is 0.5 + 0.25 * 0.5 =
// 0.625. Had the start been read when the tween was made, the size would be 0.25.
TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  Probe().SetDelay(0.5f);
  Step(0.25f);
  cam->orthographicSize = 0.5f;  // changed while the tween waits
  Step(0.5f);                    // 0.25 s of the delay left, then 0.25 s of the tween
  EXPECT_FLOAT_EQ(cam->orthographicSize, 0.625f);
  Step(0.75f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
}

// There is no progress to compute with a duration of 0, so the end value and the completion must
// both come in the first step, however short it is.
TEST_F(TweenTest, ZeroDurationSetsTheEndOnTheFirstStep) {
  int completions = 0;
  Probe(0).OnComplete([&] { ++completions; });
  Step(1.0f / 60);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  EXPECT_EQ(completions, 1);
}

// ---- completion, kill and destroyed targets -------------------------------------------------

TEST_F(TweenTest, CompletionRunsOnceOnTheLastFrame) {
  int completions = 0;
  float sizeAtCompletion = -1;
  Probe(0.1f).OnComplete([&] {
    ++completions;
    // Read inside the action, to show that the end value is written before the completion runs.
    sizeAtCompletion = cam->orthographicSize;
  });
  Frames(5);
  EXPECT_EQ(completions, 0);
  Frames(1);  // six steps of 1/60 s make 0.1 s
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sizeAtCompletion, 1.0f);
  Frames(30);
  EXPECT_EQ(completions, 1);
}

enum class Stop { KillHandle, KillTarget, DestroyObject };

class StopTest : public TweenTest, public ::testing::WithParamInterface<Stop> {};

// One step runs before the stop, so one update is expected and no completion. The 120 frames
// afterwards are two seconds, well past the one second the tween would have taken.
TEST_P(StopTest, StopsWhereItIsWithoutCompletionAndTheHandleStaysSafe) {
  int completions = 0, updates = 0;
  auto t = Probe().OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
  Step(0.25f);
  switch (GetParam()) {
    case Stop::KillHandle: t.Kill(); break;
    case Stop::KillTarget: tween::Kill(cam); break;
    // After this cam points to a destroyed component, which is why the code below does not touch
    // it in this case.
    case Stop::DestroyObject: DestroyImmediate(camObject); break;
  }
  if (GetParam() != Stop::DestroyObject) cam->orthographicSize = 0.3f;  // stays what it is set to
  Frames(120);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(t.IsActive());
  if (GetParam() != Stop::DestroyObject) {
    EXPECT_EQ(cam->orthographicSize, 0.3f);
  }
  t.Kill();
  // Setters on the handle of a stopped tween must do nothing: the action given here may not run
  // later, and the calls may not log an error either.
  t.SetEase(tween::Ease::OutBack).SetDelay(1).SetLoops(3).OnComplete([&] { ++completions; });
  Frames(5);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(Debug::Captured().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest,
                         ::testing::Values(Stop::KillHandle, Stop::KillTarget, Stop::DestroyObject),
                         [](const auto& p) {
                           switch (p.param) {
                             case Stop::KillHandle: return std::string("KillHandle");
                             case Stop::KillTarget: return std::string("KillTarget");
                             default: return std::string("DestroyObject");
                           }
                         });

// The move and the scale of a share one target and must both stop half way, while b's move, made
// in between kills and steps like theirs, reaches its end and completes.
TEST_F(TweenTest, KillByTargetLeavesOtherTargetsRunning) {
  Transform* a = NewTransform({0, 0, 0});
  Transform* b = NewTransform({0, 0, 0});
  tween::DOMove(a, {1, 0, 0}, 0.5f);
  tween::DOScale(a, {2, 2, 2}, 0.5f);
  int bDone = 0;
  tween::DOMove(b, {1, 0, 0}, 0.5f).OnComplete([&] { ++bDone; });
  Step(0.25f);
  const Vector3 aPos = a->position(), aScale = a->localScale();
  tween::Kill(a);
  Step(0.25f);
  EXPECT_EQ(a->position(), aPos);
  EXPECT_EQ(a->localScale(), aScale);
  EXPECT_EQ(b->position(), Vector3(1, 0, 0));
  EXPECT_EQ(bDone, 1);
}

// A kill by target must find the tweens of a target whose earlier tweens ended, were killed or
// were made through handles renewed since, in slots freed and taken again.
TEST_F(TweenTest, KillByTargetFindsTheTweensMadeAfterEarlierOnesWent) {
  Transform* a = NewTransform({0, 0, 0});
  Transform* b = NewTransform({0, 0, 0});
  tween::DOMove(a, {1, 0, 0}, 0.25f);
  tween::DOScale(a, {2, 2, 2}, 1.0f);
  Step(0.25f);
  Step(0.25f);  // the move has ended and is freed; the scale runs on
  tween::Kill(a);
  Step(0.25f);  // and the killed scale is freed
  const Vector3 aScale = a->localScale();
  // From here the transform's handles are new ones, yet a kill by target must still find the tween
  // made next.
  a->RenewHandles();
  auto move = tween::DOMove(a, {3, 0, 0}, 1.0f).SetEase(tween::Ease::Linear);
  tween::DOMove(b, {1, 0, 0}, 0.5f).SetEase(tween::Ease::Linear);
  Step(0.25f);
  EXPECT_EQ(a->localScale(), aScale);
  EXPECT_TRUE(move.IsActive());
  // Killing b first shows that the lookup does not mix up the two targets, whose tweens may sit in
  // slots used before by a's.
  tween::Kill(b);
  EXPECT_TRUE(move.IsActive());
  tween::Kill(a);
  EXPECT_FALSE(move.IsActive());
  const Vector3 aPos = a->position(), bPos = b->position();
  Step(0.5f);
  EXPECT_EQ(a->position(), aPos);
  EXPECT_EQ(b->position(), bPos);
}

TEST_F(TweenTest, FinishedHandleAndDefaultHandleDoNothing) {
  auto done = Probe(0.25f);
  Step(0.25f);
  EXPECT_FALSE(done.IsActive());
  auto later = Probe(1.0f);  // may take the finished tween's place in the pool
  Step(1.0f / 60);           // frees the finished one
  auto again = Probe(1.0f);
  // If a handle were tied to its slot alone, these calls would hit whichever newer tween now lives
  // there. The checks on later and again below would then fail.
  done.Kill();
  done.SetLoops(-1);
  tween::Tween none;
  none.Kill();
  none.SetDelay(2).OnComplete([] { FAIL(); });
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(later.IsActive());
  EXPECT_TRUE(again.IsActive());
}

// The tween under test runs on a camera made after the restart. The new engine may hand out the
// same places as the old one did, so the old handle must be told apart by more than its place.
TEST_F(TweenTest, AHandleFromAnEarlierEngineNeverReachesTheNextOnesTweens) {
  auto old = Probe();
  Step(0.25f);
  Restart();
  auto* c = GameObject::Create("cam")->AddComponent<Camera>();
  c->orthographicSize = 0;
  auto fresh = tween::DOOrthoSize(c, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
  old.Kill();
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  Step(0.5f);
  EXPECT_EQ(c->orthographicSize, 0.5f);
}

// ---- actions --------------------------------------------------------------------------------

TEST_F(TweenTest, UpdateActionRunsAfterEveryMovingStepAndBeforeCompletion) {
  std::vector<float> seen;
  std::string order;
  // The delay takes the first 0.25 s without an update. Four steps of 0.125 s then cover the 0.5
  // s, and the fourth runs its update before the completion, hence "uuuuc".
  Probe(0.5f).SetDelay(0.25f).OnUpdate([&] {
    seen.push_back(cam->orthographicSize);
    order += 'u';
  }).OnComplete([&] { order += 'c'; });
  Step(0.25f);  // the delay
  EXPECT_TRUE(seen.empty());
  for (int i = 0; i < 4; ++i) {
    Step(0.125f);
    ASSERT_EQ(seen.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(seen.back(), cam->orthographicSize);
  }
  EXPECT_EQ(order, "uuuuc");
}

TEST_F(TweenTest, ActionsMayStartKillAndGrowTweensWhileTheFrameRuns) {
  // A monster's jump out and back: each leg starts from the completion of the one before.
  Transform* monster = NewTransform({0, 0, 0});
  int back = 0;
  std::vector<tween::Tween> extra;
  auto victim = Probe(10.0f);
  // The jump takes 0.1 s, which is six frames. Its completion starts the second jump within the
  // sixth frame, so that one counts from the seventh and ends in the twelfth: five more frames
  // leave back at 0 and the next sets it to 1.
  tween::DOJump(monster, {1, 0, 0}, 0.2f, 1, 0.1f).OnComplete([&] {
    victim.Kill();
    // Two hundred new tweens are meant to make the storage grow while the kit is still walking
    // through it. Code that kept a reference into that storage across the action would break here.
    for (int i = 0; i < 200; ++i) extra.push_back(tween::DOScale(NewTransform(), {2, 2, 2}, 1.0f));
    tween::DOJump(monster, {0, 0, 0}, 0.2f, 1, 0.1f).OnComplete([&] { ++back; });
  });
  Frames(6);
  EXPECT_EQ(monster->position(), Vector3(1, 0, 0));
  EXPECT_FALSE(victim.IsActive());
  Frames(5);
  EXPECT_EQ(back, 0);
  Frames(1);
  EXPECT_EQ(back, 1);
  EXPECT_EQ(monster->position(), Vector3(0, 0, 0));
  for (auto& t : extra) EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, AnActionThatKillsItsOwnTweenStopsItsCompletion) {
  int completions = 0;
  tween::Tween t = Probe(0.25f);
  // The actions are set in a second statement because the lambda needs t to hold the handle
  // already. The single step reaches the end, so the kill comes between the last update and the
  // completion that is due in the same step.
  t.OnUpdate([&] { t.Kill(); }).OnComplete([&] { ++completions; });
  Step(0.25f);
  EXPECT_EQ(completions, 0);
}

// ---- loops ----------------------------------------------------------------------------------

TEST_F(TweenTest, CountedLoopsRestartFromTheStartAndCompleteOnce) {
  int completions = 0;
  Probe(0.5f).SetLoops(3).OnComplete([&] { ++completions; });
  Step(0.75f);  // half way through the second loop
  EXPECT_FLOAT_EQ(cam->orthographicSize, 0.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 0.5f);
  EXPECT_EQ(completions, 0);
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  EXPECT_EQ(completions, 1);
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  int completions = 0;
  auto t = Probe(0.25f).SetLoops(-1).OnComplete([&] { ++completions; });
  // The 125 s passed here end on a loop boundary. The next 0.0625 s are a quarter of a 0.25 s
  // loop, and since these steps are binary fractions the check can be exact even after 500 loops.
  for (int i = 0; i < 1000; ++i) Step(0.125f);  // 500 loops
  EXPECT_TRUE(t.IsActive());
  Step(0.0625f);
  EXPECT_EQ(cam->orthographicSize, 0.25f);
  t.Kill();
  Frames(10);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(TweenTest, BadArgumentsAreLoggedAndTheTweenStillEndsWell) {
  Probe(-1);  // treated as 0
  EXPECT_TRUE(Debug::Contains("tween: DOOrthoSize: duration -1"));
  Step(1.0f / 60);
  EXPECT_EQ(cam->orthographicSize, 1.0f);

  // Drops the messages of the first part, so that the checks below match new ones. The first tween
  // has ended by now and does not overwrite the size set to 0.
  Debug::ClearCaptured();
  cam->orthographicSize = 0;
  auto t = Probe(1.0f);
  // Each rejected setter must leave the former setting in place: linear ease, one loop and no
  // delay. That is why half a second gives exactly 0.5 below.
  t.SetEase(static_cast<tween::Ease>(3));
  t.SetLoops(0);
  t.SetDelay(-2);
  EXPECT_TRUE(Debug::Contains("ease 3 is not supported"));
  EXPECT_TRUE(Debug::Contains("loops 0"));
  EXPECT_TRUE(Debug::Contains("delay -2"));
  Step(0.5f);
  EXPECT_EQ(cam->orthographicSize, 0.5f);  // still linear, no delay, one loop
  // A delay can be set only before the tween has begun to run; half a second has already passed.
  t.SetDelay(1);
  EXPECT_TRUE(Debug::Contains("already started"));
}

TEST_F(TweenTest, AMissingTargetGivesAHandleThatDoesNothing) {
  auto a = tween::DOMove(nullptr, {1, 1, 1}, 1);
  // DOFade has several overloads that take a pointer, so a plain nullptr would be ambiguous; the
  // cast picks the one for graphics.
  auto b = tween::DOFade(static_cast<ui::Graphic*>(nullptr), 0, 1);
  EXPECT_TRUE(Debug::Contains("tween: DOMove: no target"));
  EXPECT_TRUE(Debug::Contains("tween: DOFade: no target"));
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  Frames(2);
}

// The punch, the shake and the jump all run on one transform and end in the same step. The shake
// and the jump both move it, and the last check expects the jump's end to be what remains.
TEST_F(TweenTest, OutOfRangeShapeArgumentsAreClampedWithAnError) {
  Transform* t = NewTransform();
  tween::DOPunchScale(t, {1, 1, 1}, 0.25f, 0, 2);
  EXPECT_TRUE(Debug::Contains("vibrato 0 is below 1"));
  EXPECT_TRUE(Debug::Contains("elasticity 2"));
  tween::DOShakePosition(t, 0.25f, 1, 5, 400);
  EXPECT_TRUE(Debug::Contains("randomness 400"));
  tween::DOJump(t, {1, 1, 1}, 1, -1, 0.25f);
  EXPECT_TRUE(Debug::Contains("jumps -1 is below 1"));
  Step(0.25f);
  EXPECT_EQ(t->position(), Vector3(1, 1, 1));
}

}  // namespace
