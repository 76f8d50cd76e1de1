/*
 * Requests and shows advertising from two plug-ins and keeps the next ad of each kind ready. Start
 * makes the first requests; after that the load callbacks and the questions the game asks drive
 * the reloading. The two reload flags are the shared state: a request lowers its flag and later
 * events raise it, so repeated calls during a load do not start another. The callbacks capture an
 * engine::Ref to the manager and test it before use, because an ad event may arrive after the
 * component has gone.
 */
#include "game/services/AdManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/os/Settings.h"

namespace game {

namespace {
std::string Setting(const char* key, const char* fallback) { return os::Settings::Text(key, fallback); }
// One draw per call: the banner draws once, each interstitial anew.
std::string UnitId(const char* firstKey, const char* secondKey) {
  // The draw gives 0 to 99, so each id has an even chance: 73 takes the first, 20 the second.
  const int r = engine::Random::Range(0, 100);
  return AdManager::PickUnitId(r, Setting(firstKey, firstKey), Setting(secondKey, secondKey));
}
}  // namespace

void AdManager::Awake() {
  // A later manager only logs; Instance() keeps answering with the earlier one.
  if (instance_) {
    engine::Debug::LogError(kSecondInstanceError);
    return;
  }
  instance_ = this;
}

void AdManager::Start() {
  ads::Advertisement::Initialize(Setting("ads.video_game_id", "1234567"), false);
  RequestBanner();
  // RequestInterstitial returns at once while this flag is down, so it is raised before the first
  // request.
  InterstitialReload = true;
  RequestInterstitial();
  RewardedVideo = &ads::RewardBasedVideoAd::Instance();
  engine::Ref<AdManager> self(this);
  RewardedVideo->OnAdFailedToLoad = [self](const std::string&) {
    if (self) self->OnRewardedVideoFailedToLoad();
  };
  RewardedVideo->OnAdRewarded = [self](const std::string&, double) {
    if (self) self->OnRewardedVideoRewarded();
  };
  RewardedVideo->OnAdClosed = [self] {
    if (self) self->OnRewardedVideoClosed();
  };
  // Requested only after the handlers are set, so that the outcome of this first load reaches
  // them.
  RequestRewardedVideo();
}

void AdManager::OnDestroy() {
  // The rewarded ad object belongs to the plug-in and outlives this component, so its handlers are
  // taken off here. RewardedVideo is still null if Start has not run.
  if (RewardedVideo && instance_.get() == this) {
    RewardedVideo->OnAdFailedToLoad = nullptr;
    RewardedVideo->OnAdRewarded = nullptr;
    RewardedVideo->OnAdClosed = nullptr;
  }
}

void AdManager::RequestBanner() {
  Banner = std::make_unique<ads::BannerView>(UnitId("ads.banner_unit_1", "ads.banner_unit_2"), ads::AdSize::SmartBanner,
                                             ads::AdPosition::Top);
  Banner->LoadAd(ads::AdRequest::Builder().Build());
  // Loading goes on while the view is hidden; ShowBanner(true) brings it up.
  Banner->Hide();
}

void AdManager::ShowBanner(bool show) {
  if (!Banner) return;
  if (show) Banner->Show();
  else Banner->Hide();
}

void AdManager::RequestInterstitial() {
  if (!InterstitialReload) return;
  InterstitialReload = false;
  // The old ad loses its handlers before Destroy, so a late event from it cannot raise the flag or
  // start a request on behalf of its successor.
  if (Interstitial) {
    Interstitial->OnAdFailedToLoad = nullptr;
    Interstitial->OnAdClosed = nullptr;
    Interstitial->Destroy();
    Interstitial.reset();
  }
  Interstitial = std::make_unique<ads::InterstitialAd>(UnitId("ads.interstitial_unit_1", "ads.interstitial_unit_2"));
  engine::Ref<AdManager> self(this);
  Interstitial->OnAdFailedToLoad = [self](const std::string& message) {
    if (self) self->OnInterstitialFailedToLoad(message);
  };
  Interstitial->OnAdClosed = [self](const std::string& text) {
    if (self) self->OnInterstitialClosed(text);
  };
  Interstitial->LoadAd(ads::AdRequest::Builder().Build());
}

// Not a pure question: a negative answer also starts a load if the flag is up. This is how loading
// resumes after a failure.
bool AdManager::IsInterstitialLoaded() {
  if (Interstitial && Interstitial->IsLoaded()) return true;
  RequestInterstitial();
  return false;
}

void AdManager::ShowInterstitial() {
  // Counted before the check, so rounds for which no ad was ready count too.
  ++interstitialsAsked;
  if (!IsInterstitialLoaded()) return;
  Interstitial->Show();
  InterstitialReload = true;
}

// Only raises the flag. Requesting again from here would turn a lost connection into an endless
// chain of loads; the next IsInterstitialLoaded asks instead.
void AdManager::OnInterstitialFailedToLoad(const std::string& message) {
  InterstitialReload = true;
  engine::Debug::Log(kInterstitialFailedLog + message);
}

void AdManager::OnInterstitialClosed(const std::string& text) {
  engine::Debug::Log(kInterstitialClosedLog + text);
  InterstitialReload = true;
  // Asked for at once, which gives the next ad the time until the next showing to load.
  RequestInterstitial();
}

void AdManager::RequestRewardedVideo() {
  if (!RewardedReload || !RewardedVideo) return;
  RewardedReload = false;
  RewardedVideo->LoadAd(ads::AdRequest::Builder().Build(), Setting("ads.rewarded_unit", "rewarded-1"));
}

void AdManager::OnRewardedVideoRewarded() {
  RewardedReload = true;
  RequestRewardedVideo();
}

bool AdManager::IsUnityAdReady() const { return ads::Advertisement::IsReady(); }

void AdManager::ShowUnityAd(const ads::ShowOptions& options) {
  if (!ads::Advertisement::IsReady()) return;
  ads::Advertisement::Show(options);
}

}  // namespace game
