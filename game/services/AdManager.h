#pragma once
#include "Assets/JXGameCore/Singleton.h"

namespace game {

// The game's advertising.
class AdManager : public jx::Singleton<AdManager> {
 public:
  void ShowInterstitial() { ++interstitialsAsked; }
  int interstitialsAsked = 0;
};

}  // namespace game
