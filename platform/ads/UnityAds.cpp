/*
 * A rewarded video kept as one process-wide state. Initialize makes it ready, Show takes it out of
 * readiness while the card stands, and the card's end sets when the next one is ready. Both
 * timings use game time.
 */
#include "platform/ads/UnityAds.h"

#include "platform/ads/AdsRuntime.h"
#include "platform/engine/Time.h"

namespace ads {

namespace {
struct State {
  bool initialized = false;
  float readyAt = 0;
  bool showing = false;
  int shows = 0;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void Advertisement::Initialize(const std::string&, bool) {
  if (state().initialized) return;
  state().initialized = true;
  state().readyAt = engine::Time::time();  // offline, the first video is there at once
}

bool Advertisement::isInitialized() { return state().initialized; }

bool Advertisement::IsReady() {
  const State& s = state();
  return s.initialized && !s.showing && !AdsRuntime::LoadsFail() && engine::Time::time() >= s.readyAt;
}

void Advertisement::Show(const ShowOptions& options) {
  if (!IsReady()) {
    // A refused show reports Failed through the runtime's queue, and leaves the show count alone.
    if (options.resultCallback) AdsRuntime::Get().After(0, [cb = options.resultCallback] { cb(ShowResult::Failed); });
    return;
  }
  state().showing = true;
  ++state().shows;
  // The callback is copied because `options` is only a reference and the card ends later.
  AdsRuntime::Get().ShowCard(kCardSeconds, kSkippableAfter, [cb = options.resultCallback](bool finished) {
    // State is settled before the callback runs, so a callback that asks IsReady sees the new
    // waiting time.
    state().showing = false;
    state().readyAt = engine::Time::time() + AdsRuntime::kLoadSeconds;  // the next video loads
    if (cb) cb(finished ? ShowResult::Finished : ShowResult::Skipped);
  });
}

int Advertisement::shows() { return state().shows; }

void Advertisement::Reset() { state() = State(); }

}  // namespace ads
