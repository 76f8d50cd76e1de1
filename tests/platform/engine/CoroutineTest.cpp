/*
 * Runs small coroutines on a behaviour and reads their order and timing from its log.
 * StartCoroutine runs the body at once up to its first wait, so a log entry can exist before any
 * frame; later entries need Frames to step the engine. Much of the file is about what ends a
 * coroutine: an explicit stop, deactivation, destruction or an exception.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct Trace : MonoBehaviour {
  std::vector<std::string> log;
  int frame() const { return Time::frameCount(); }

  IEnumerator Timed() {
    log.push_back("begin@" + std::to_string(frame()));
    co_yield WaitForSeconds(0.5f);
    log.push_back("waited@" + std::to_string(frame()));
    co_yield nullptr;
    log.push_back("next@" + std::to_string(frame()));
  }
  // Logs once at the start and once per frame, so the log's size tells how long it stayed alive.
  IEnumerator Forever() {
    for (;;) {
      log.push_back("tick");
      co_yield nullptr;
    }
  }
  IEnumerator Child() {
    co_yield WaitForSeconds(0.1f);
    log.push_back("child done");
  }
  IEnumerator Parent() {
    // The child starts at once, and the parent resumes only after the child has ended.
    co_yield StartCoroutine(Child());
    log.push_back("parent resumed");
  }
  IEnumerator Throws() {
    // Yielding first moves the throw out of StartCoroutine and into a later engine step.
    co_yield nullptr;
    throw std::runtime_error("boom");
  }
};

class CoroutineTest : public EngineTest {
 protected:
  Trace* Make() { return GameObject::Create("co")->AddComponent<Trace>(); }
};

TEST_F(CoroutineTest, RunsAtOnceToTheFirstWaitThenResumesOnGameTime) {
  Trace* t = Make();
  t->StartCoroutine(t->Timed());
  EXPECT_EQ(t->log, (std::vector<std::string>{"begin@0"}));
  Frames(29, 1.0f / 60);  // 0.483 s: not yet
  EXPECT_EQ(t->log.size(), 1u);
  Frames(1, 1.0f / 60);  // 0.5 s
  Frames(1, 1.0f / 60);
  // The plain yield after the timed wait costs exactly one frame, from 30 to 31.
  EXPECT_EQ(t->log, (std::vector<std::string>{"begin@0", "waited@30", "next@31"}));
}

TEST_F(CoroutineTest, StopsOnStopCoroutineOnDeactivationAndOnDestroy) {
  Trace* a = Make();
  Coroutine c = a->StartCoroutine(a->Forever());
  Frames(2);
  a->StopCoroutine(c);
  Frames(2);
  // One tick at the start and one for each of the two frames before the stop.
  EXPECT_EQ(a->log.size(), 3u);

  Trace* b = Make();
  b->StartCoroutine(b->Forever());
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(b->log.size(), 1u);  // reactivating does not bring it back

  Trace* d = Make();
  d->StartCoroutine(d->Forever());
  d->StartCoroutine(d->Forever());
  Destroy(d->gameObject());
  Frames(3);  // the frames run after destruction must not touch the freed behaviour
  SUCCEED();
}

// A behaviour that its object's switches have long found with nothing to do, first on its
// object and past the first few components, still has a coroutine it starts later stopped by
// the next deactivation, of its object or of a parent.
TEST_F(CoroutineTest, ACoroutineStartedAfterManyQuietSwitchesStopsOnDeactivation) {
  for (int before : {0, 5}) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("co", parent->transform());
    // With the transform, five earlier components make the tested one the seventh.
    for (int i = 0; i < before; ++i) go->AddComponent<Trace>();
    Trace* t = go->AddComponent<Trace>();
    Frames(3);  // started, and off the per-frame lists
    for (int i = 0; i < 3; ++i) {
      parent->SetActive(false);
      parent->SetActive(true);
      go->SetActive(false);
      go->SetActive(true);
    }
    t->StartCoroutine(t->Forever());
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(2);
    // Only the tick from the start itself: the coroutine was stopped before a frame ran.
    EXPECT_EQ(t->log.size(), 1u) << before;
    t->StartCoroutine(t->Forever());
    go->SetActive(false);
    go->SetActive(true);
    Frames(2);
    // The second start adds its own immediate tick and nothing more.
    EXPECT_EQ(t->log.size(), 2u) << before;
  }
}

TEST_F(CoroutineTest, StopAllCoroutinesAndRefusalOnInactiveObjects) {
  Trace* t = Make();
  t->StartCoroutine(t->Forever());
  t->StartCoroutine(t->Forever());
  t->StopAllCoroutines();
  Frames(2);
  // Each of the two ticked once when started, and neither ran in a frame.
  EXPECT_EQ(t->log.size(), 2u);

  t->gameObject()->SetActive(false);
  Coroutine none = t->StartCoroutine(t->Forever());
  // Id 0 marks a coroutine that was not started.
  EXPECT_EQ(none.id, 0u);
  EXPECT_TRUE(Debug::Contains("inactive"));
}

TEST_F(CoroutineTest, WaitingForAnotherCoroutineAndExceptionsEndingOne) {
  Trace* t = Make();
  t->StartCoroutine(t->Parent());
  // The child's 0.1 s takes about six frames of 1/60 s, so ten leave room for the parent to
  // resume.
  Frames(10);
  EXPECT_EQ(t->log, (std::vector<std::string>{"child done", "parent resumed"}));
  // The exception is expected, so its message is kept from being echoed but is still captured for
  // the check below.
  Debug::SetEcho(false);
  t->StartCoroutine(t->Throws());
  Frames(2);
  Debug::SetEcho(true);
  EXPECT_TRUE(Debug::Contains("boom"));
}

}  // namespace
