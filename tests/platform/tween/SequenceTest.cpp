/*
 * Checks how a sequence places its member tweens on one timeline: Append puts a tween after the
 * end, Join starts it with the last appended one, and delays and loops act on the whole. Each test
 * builds a sequence, moves time on with Step or Frames, and reads the camera size, the box's scale
 * or an alpha to see where each member stands. Other tests cut a sequence short, reuse a finished
 * one, or misuse one and look for the logged message.
 */
#include <string>

#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"
#include "tests/platform/tween/TweenFixture.h"

using namespace engine;
using testing_support::TweenTest;

namespace {

class SequenceTest : public TweenTest {
 protected:
  void SetUp() override {
    TweenTest::SetUp();
    box = GameObject::Create("box")->transform();
    sprite = box->gameObject()->AddComponent<SpriteRenderer>();
    image = GameObject::Create("hint")->AddComponent<ui::Image>();
    // The hint starts invisible so that the blink test's first fade has a full way to go, from 0
    // to 1.
    image->color.a = 0;
  }
  // The tests scale all axes alike, so x stands for the whole scale.
  float Scale() const { return box->localScale().x; }

  Transform* box = nullptr;
  SpriteRenderer* sprite = nullptr;
  ui::Image* image = nullptr;
};

TEST_F(SequenceTest, AppendRunsAfterTheEndAndJoinWithTheLastAppendedStartIncludingItsDelay) {
  std::string events;
  auto seq = tween::Sequence();
  seq.Append(Probe(0.5f).OnComplete([&] { events += "A"; }));
  seq.Append(tween::DOScale(box, {2, 2, 2}, 0.5f).SetEase(tween::Ease::Linear));
  // On the timeline the probe runs from 0 to 0.5 s and the scale from 0.5 to 1 s. The fade joins
  // the scale at 0.5 s, waits 0.25 s and runs from 0.75 to 1 s.
  seq.Join(tween::DOFade(sprite, 0, 0.25f).SetDelay(0.25f).SetEase(tween::Ease::Linear));
  seq.OnComplete([&] { events += "S"; });

  // These steps and durations are sums of powers of two, so floats hold them exactly and EXPECT_EQ
  // needs no tolerance.
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 0.5f);
  EXPECT_EQ(Scale(), 1.0f);
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  EXPECT_EQ(events, "A");
  EXPECT_EQ(Scale(), 1.0f);
  sprite->color.a = 0.5f;  // the fade reads its start when its turn comes
  Step(0.125f);
  EXPECT_EQ(Scale(), 1.25f);
  Step(0.125f);
  EXPECT_EQ(Scale(), 1.5f);
  EXPECT_EQ(sprite->color.a, 0.5f);  // still in its delay
  Step(0.125f);
  // At 0.875 s the fade is half done. It began at the 0.5 set above, so it stands at 0.25; a start
  // value read when the sequence was built would give another number.
  EXPECT_EQ(sprite->color.a, 0.25f);
  EXPECT_EQ(events, "A");
  Step(0.125f);
  EXPECT_EQ(Scale(), 2.0f);
  EXPECT_EQ(sprite->color.a, 0.0f);
  EXPECT_EQ(events, "AS");
  Frames(30);
  EXPECT_EQ(events, "AS");
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinBeforeAnyAppendStartsAtTheBeginning) {
  auto seq = tween::Sequence();
  seq.Join(Probe(0.5f));
  seq.Join(tween::DOScale(box, {3, 3, 3}, 1.0f).SetEase(tween::Ease::Linear));
  Step(0.5f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  // Half of the way from 1 to 3: both joined tweens started at 0, not one after the other.
  EXPECT_EQ(Scale(), 2.0f);
}

TEST_F(SequenceTest, CountedLoopsRestartEveryMemberAfterTheSequenceDelay) {
  int completions = 0;
  auto seq = tween::Sequence();
  seq.Append(Probe(0.5f));
  seq.Append(tween::DOScale(box, {2, 2, 2}, 0.5f).SetEase(tween::Ease::Linear));
  seq.SetDelay(0.5f).SetLoops(2).OnComplete([&] { ++completions; });
  Step(0.5f);
  EXPECT_EQ(cam->orthographicSize, 0.0f);
  // The delay ended at 0.5 s and a pass lasts 1 s, so 1.75 s in total is 0.25 s into the second
  // pass. The delay is not repeated between passes.
  Step(1.25f);  // a quarter into the second pass
  EXPECT_EQ(cam->orthographicSize, 0.5f);
  EXPECT_EQ(Scale(), 1.0f) << "the later member did not go back to its start";
  Step(0.5f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);
  EXPECT_EQ(Scale(), 1.5f);
  EXPECT_EQ(completions, 0);
  Step(0.25f);
  EXPECT_EQ(Scale(), 2.0f);
  EXPECT_EQ(completions, 1);
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, AnEndlessBlinkRepeatsEachPassFromItsStartUntilKilled) {
  int completions = 0;
  auto blink = tween::Sequence();
  blink.Append(tween::DOFade(image, 1, 0.5f).SetEase(tween::Ease::Linear));
  // A pass lasts 0.5 + 0.25 + 0.25 = 1 s. The samples below fall at 0.25 s, at 0.75 s when the
  // delay ends, and at 0.875 s.
  blink.Append(tween::DOFade(image, 0, 0.25f).SetDelay(0.25f).SetEase(tween::Ease::Linear));
  blink.SetLoops(-1).OnComplete([&] { ++completions; });
  // The values are compared exactly in each of 50 passes, so time lost or gained at a restart
  // would add up and show.
  for (int pass = 0; pass < 50; ++pass) {
    Step(0.25f);
    ASSERT_EQ(image->color.a, 0.5f) << "pass " << pass;
    Step(0.5f);
    ASSERT_EQ(image->color.a, 1.0f);
    Step(0.125f);
    ASSERT_EQ(image->color.a, 0.5f);
    Step(0.125f);
  }
  Step(0.25f);
  blink.Kill();
  Frames(60);
  // The kill came halfway through the first fade; the alpha stays there, and OnComplete does not
  // run.
  EXPECT_EQ(image->color.a, 0.5f);
  EXPECT_EQ(completions, 0);
}

// The ways to end a member early: through its sequence, through a kill on its target, or by
// destroying the target.
enum class Cut { KillSequence, KillMemberTarget, DestroyMemberTarget };

class SequenceCutTest : public SequenceTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(SequenceCutTest, MembersStopWhereTheyAre) {
  std::string events;
  auto seq = tween::Sequence();
  seq.Append(tween::DOScale(box, {2, 2, 2}, 0.5f).SetEase(tween::Ease::Linear).OnComplete([&] { events += "m"; }));
  seq.Join(Probe(0.5f));
  seq.OnComplete([&] { events += "S"; });
  Step(0.25f);
  switch (GetParam()) {
    case Cut::KillSequence: seq.Kill(); break;
    // This reaches the tween by its target, so only the scale member ends; the probe and the
    // sequence go on.
    case Cut::KillMemberTarget: tween::Kill(box); break;
    case Cut::DestroyMemberTarget: DestroyImmediate(box->gameObject()); break;
  }
  Frames(60);
  if (GetParam() == Cut::KillSequence) {
    // Neither "m" nor "S" was added: killing a sequence completes neither it nor its members.
    EXPECT_EQ(events, "");
    EXPECT_EQ(cam->orthographicSize, 0.5f);
    EXPECT_EQ(Scale(), 1.5f);
  } else {
    // The rest of the sequence plays on and completes.
    EXPECT_EQ(events, "S");
    EXPECT_EQ(cam->orthographicSize, 1.0f);
    // The scale is read only where the box still exists; after DestroyImmediate the pointer must
    // not be used.
    if (GetParam() == Cut::KillMemberTarget) {
      EXPECT_EQ(Scale(), 1.5f);
    }
  }
  EXPECT_FALSE(seq.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Ways, SequenceCutTest,
                         ::testing::Values(Cut::KillSequence, Cut::KillMemberTarget, Cut::DestroyMemberTarget),
                         [](const auto& p) {
                           switch (p.param) {
                             case Cut::KillSequence: return std::string("KillSequence");
                             case Cut::KillMemberTarget: return std::string("KillMemberTarget");
                             default: return std::string("DestroyMemberTarget");
                           }
                         });

TEST_F(SequenceTest, AFinishedSequenceFreesItsMembersAndIgnoresFurtherAppends) {
  // The handle is kept so that the test can ask for the member's state after the sequence has
  // ended.
  auto member = Probe(0.25f);
  auto seq = tween::Sequence().Append(member);
  Step(0.25f);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(member.IsActive());
  auto late = tween::DOScale(box, {2, 2, 2}, 0.25f);
  seq.Append(late);  // nothing to append to: the tween plays on its own
  Step(0.25f);
  EXPECT_EQ(Scale(), 2.0f);
  // A late Append to a finished sequence is allowed and logs nothing, unlike one to a sequence
  // that is still running.
  EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(SequenceTest, MisuseIsLoggedAndLeavesTheSequenceAsItWas) {
  auto seq = tween::Sequence();
  auto inner = tween::Sequence();
  seq.Append(inner);
  EXPECT_TRUE(Debug::Contains("a sequence cannot hold a sequence"));
  auto endless = Probe(0.5f).SetLoops(-1);
  seq.Append(endless);
  seq.SetEase(tween::Ease::OutBack);
  EXPECT_TRUE(Debug::Contains("a sequence runs on linear time"));
  auto other = tween::Sequence();
  other.Append(endless);
  EXPECT_TRUE(Debug::Contains("already in a sequence"));
  auto running = tween::DOScale(box, {2, 2, 2}, 1.0f).SetEase(tween::Ease::Linear);
  // This step starts both `seq` and `running`; the messages about things already started, checked
  // below, depend on it.
  Step(0.25f);
  EXPECT_TRUE(Debug::Contains("cannot loop without end"));
  seq.Append(tween::DOFade(sprite, 0, 0.5f));
  EXPECT_TRUE(Debug::Contains("Append on a sequence that has already started"));
  auto fresh = tween::Sequence();
  fresh.Join(running);
  EXPECT_TRUE(Debug::Contains("the tween has already started on its own"));
  endless.SetLoops(3).SetDelay(1);
  EXPECT_TRUE(Debug::Contains("SetLoops on a tween of a sequence that has already started"));
  EXPECT_TRUE(Debug::Contains("SetDelay on a tween that has already started"));
  Step(0.25f);
  EXPECT_EQ(cam->orthographicSize, 1.0f);  // the endless member played once
  // Only the probe's single 0.5 s pass was on the timeline. The refused inner sequence and the
  // late fade added nothing, so the sequence is over.
  EXPECT_FALSE(seq.IsActive());
  // Half of its 1 s from 1 to 2: the refused Join neither stopped nor restarted the tween.
  EXPECT_EQ(Scale(), 1.5f);  // still running alone
}

}  // namespace
