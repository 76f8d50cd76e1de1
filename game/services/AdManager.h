#pragma once
#include <memory>
#include <string>

#include "platform/ads/GoogleAds.h"
#include "platform/ads/UnityAds.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

// The game's advertising: a banner loaded at start and kept hidden, an interstitial that some
// round ends show, the first plug-in's rewarded video (loaded, never shown) and the second
// plug-in's video that the game shows as its rewarded video. One in the scene; Instance is the
// first that woke. Unit ids and the video game id are settings ("ads.*").
class AdManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* kSecondInstanceError = "ads: a second AdManager woke; the first one stays the instance";
  static constexpr const char* kInterstitialFailedLog = "ads: interstitial failed to load: ";
  static constexpr const char* kInterstitialClosedLog = "ads: interstitial closed: ";

  static AdManager* Instance() { return instance_; }

  std::unique_ptr<ads::BannerView> Banner;
  std::unique_ptr<ads::InterstitialAd> Interstitial;
  bool InterstitialReload = true;
  ads::RewardBasedVideoAd* RewardedVideo = nullptr;
  bool RewardedReload = true;
  // Rounds whose end asked for an interstitial (the round end's rule).
  int interstitialsAsked = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBanner();
  void ShowBanner(bool show);
  void RequestInterstitial();
  bool IsInterstitialLoaded();
  void ShowInterstitial();
  void RequestRewardedVideo();
  bool IsUnityAdReady() const;
  // Shows the video when one is ready; otherwise nothing, and the callback never runs.
  void ShowUnityAd(const ads::ShowOptions& options);

  void OnInterstitialFailedToLoad(const std::string& message);
  void OnInterstitialClosed(const std::string& text);
  void OnRewardedVideoFailedToLoad() { RewardedReload = true; }
  void OnRewardedVideoRewarded();
  void OnRewardedVideoClosed() { RewardedReload = true; }

  // r >= 50 takes the first id, below the second.
  static const std::string& PickUnitId(int r, const std::string& first, const std::string& second) {
    return r >= 50 ? first : second;
  }

 private:
  static inline engine::Ref<AdManager> instance_;
};

}  // namespace game
