#pragma once
// A stand-in of the second advertising plug-in: the video the game shows as its rewarded video.
// Offline the video is the runtime's card (see AdsRuntime.h); a card closed before its countdown
// ends is skipped, one that runs out is finished. The result reaches the callback once, on the
// main thread.
#include <functional>
#include <string>

namespace ads {

enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class Advertisement {
 public:
  static constexpr float kCardSeconds = 5.0f, kSkippableAfter = 2.0f;

  static void Initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  // Ready once initialised, and again a moment after each show (never while loads fail).
  static bool IsReady();
  static void Show(const ShowOptions& options);
  static int shows();
  static void Reset();
};

}  // namespace ads
