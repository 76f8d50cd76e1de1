#pragma once
// A stand-in of the first advertising plug-in: a banner, interstitials and the process-wide
// rewarded video, with their events delivered on the main thread. Offline an interstitial shows
// the runtime's card (see AdsRuntime.h); the banner only records whether it is visible.
#include <functional>
#include <memory>
#include <string>

namespace ads {

struct AdRequest {
  struct Builder {
    AdRequest Build() const { return {}; }
  };
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  const std::string& unitId() const { return unitId_; }

 private:
  std::string unitId_;
  bool visible_ = true;  // a new banner shows once loaded, unless hidden
  bool loaded_ = false;
};

class InterstitialAd {
 public:
  // Seconds the card stands, and after how many it may be closed.
  static constexpr float kCardSeconds = 5.0f, kSkippableAfter = 2.0f;

  explicit InterstitialAd(std::string unitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void(const std::string& text)> OnAdClosed;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  void Show();
  void Destroy();
  const std::string& unitId() const { return unitId_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void(const std::string& type, double amount)> OnAdRewarded;
  std::function<void()> OnAdClosed;

  void LoadAd(const AdRequest& request, const std::string& unitId);
  bool IsLoaded() const { return loaded_; }
  int loads() const { return loads_; }
  // Tests: a fresh plug-in.
  static void Reset();

 private:
  bool loaded_ = false;
  int loads_ = 0;
};

}  // namespace ads
