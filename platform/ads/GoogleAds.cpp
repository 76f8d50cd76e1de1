/*
 * Ads whose loads and cards run on the timers of AdsRuntime. An interstitial goes from LoadAd
 * through a delayed callback to loaded, and Show spends that load on one card, so each show needs
 * a load of its own. The rewarded video is one shared instance that its load callback looks up
 * again.
 */
#include "platform/ads/GoogleAds.h"

#include "platform/ads/AdsRuntime.h"

namespace ads {

BannerView::BannerView(std::string unitId, AdSize, AdPosition) : unitId_(std::move(unitId)) {}

void BannerView::LoadAd(const AdRequest&) { loaded_ = !AdsRuntime::LoadsFail(); }

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

InterstitialAd::~InterstitialAd() { *alive_ = false; }

void InterstitialAd::LoadAd(const AdRequest&) {
  // The timer may outlive this ad, so the callback tests the flag first and reads members through
  // `this` only once that holds.
  std::weak_ptr<bool> alive = alive_;
  AdsRuntime::Get().After(AdsRuntime::kLoadSeconds, [this, alive] {
    if (auto a = alive.lock(); !a || !*a || destroyed_) return;
    if (AdsRuntime::LoadsFail()) {
      if (OnAdFailedToLoad) OnAdFailedToLoad("no fill (ads are off)");
      return;
    }
    loaded_ = true;
  });
}

void InterstitialAd::Show() {
  if (!loaded_ || destroyed_) return;
  loaded_ = false;
  std::weak_ptr<bool> alive = alive_;
  AdsRuntime::Get().ShowCard(kCardSeconds, kSkippableAfter, [this, alive](bool) {
    if (auto a = alive.lock(); !a || !*a || destroyed_) return;
    if (OnAdClosed) OnAdClosed("closed");
  });
}

void InterstitialAd::Destroy() {
  destroyed_ = true;
  loaded_ = false;
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}

// Assigns over the instance rather than replacing it: references from Instance() stay valid, while
// handlers and the load count are cleared.
void RewardBasedVideoAd::Reset() { Instance() = RewardBasedVideoAd(); }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
  ++loads_;
  AdsRuntime::Get().After(AdsRuntime::kLoadSeconds, [] {
    RewardBasedVideoAd& self = Instance();
    if (AdsRuntime::LoadsFail()) {
      if (self.OnAdFailedToLoad) self.OnAdFailedToLoad("no fill (ads are off)");
      return;
    }
    self.loaded_ = true;
  });
}

}  // namespace ads
