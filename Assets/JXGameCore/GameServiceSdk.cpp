/*
 * Forwards analytics calls and the device id request to the native SDK. A static entry point
 * fetches the singleton, whose Do method calls the platform object that Platform() makes on first
 * need, and that object calls the C function. Each entry point checks the instance for null first.
 */
#include "Assets/JXGameCore/GameServiceSdk.h"

#include <cstdlib>

#include "native/JXKuvKit/JXKuvKitProxy.h"

namespace jx {

void IosGameServiceSdkPlatform::TrackLoadingStep(int step) { KuvKitDc5(step); }

void IosGameServiceSdkPlatform::TrackTutorialStep(int step) { KuvKitDcStepOfTutorial(step); }

void IosGameServiceSdkPlatform::TrackEvent(const std::string& category,
                                           const std::string& subCategory,
                                           const std::string& status) {
  // The strings' own buffers are zero-terminated UTF-8 and outlive the call.
  KuvKitDc101(category.c_str(), subCategory.c_str(), status.c_str());
}

std::string IosGameServiceSdkPlatform::GetDeviceId() {
  char* id = KuvKitGetUdid();
  // The text is copied before the block is released, and a null answer becomes an empty string,
  // for which free does nothing.
  std::string text = id ? id : "";
  std::free(id);
  return text;
}

GameServiceSdkPlatform& GameServiceSdk::Platform() {
  // Later calls skip this block and get the same object, which the instance owns.
  if (!platformMade_) {
    platformMade_ = true;
    platform_ = std::make_unique<IosGameServiceSdkPlatform>();
  }
  return *platform_;
}

void GameServiceSdk::Initialize() {
  if (GameServiceSdk* sdk = Instance()) sdk->DoInitialize();
}

void GameServiceSdk::TrackLoadingStep(int step) {
  if (GameServiceSdk* sdk = Instance()) sdk->DoTrackLoadingStep(step);
}

void GameServiceSdk::TrackTutorialStep(int step) {
  if (GameServiceSdk* sdk = Instance()) sdk->DoTrackTutorialStep(step);
}

void GameServiceSdk::TrackEvent(const std::string& category, const std::string& subCategory,
                                const std::string& status) {
  if (GameServiceSdk* sdk = Instance()) sdk->DoTrackEvent(category, subCategory, status);
}

std::string GameServiceSdk::GetDeviceId() {
  GameServiceSdk* sdk = Instance();
  return sdk ? sdk->DoGetDeviceId() : std::string();
}

}  // namespace jx
