#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Assets/JXGameCore/Singleton.h"

namespace jx {

// The platform side of the game-service facade: one implementation per platform, created once.
class GameServiceSdkPlatform {
 public:
  virtual ~GameServiceSdkPlatform() = default;
  virtual void Initialize() = 0;
  virtual void TrackLoadingStep(int step) = 0;
  virtual void TrackTutorialStep(int step) = 0;
  // `status` is the text of a JSON object whose members join the event (empty: none).
  virtual void TrackEvent(const std::string& category, const std::string& subCategory,
                          const std::string& status) = 0;
  // An option of the platform's SDK; nothing calls it and the phone's platform ignores it.
  virtual void SetOption(const std::string& option) = 0;
  virtual std::string GetDeviceId() = 0;
};

// The phone's platform object: each operation calls the native SDK's C entry point, with texts
// as zero-terminated UTF-8 copies for the call; the device id comes back in a block of the C
// allocator that is freed here.
class IosGameServiceSdkPlatform : public GameServiceSdkPlatform {
 public:
  void Initialize() override {}
  void TrackLoadingStep(int step) override;
  void TrackTutorialStep(int step) override;
  void TrackEvent(const std::string& category, const std::string& subCategory,
                  const std::string& status) override;
  void SetOption(const std::string&) override {}
  std::string GetDeviceId() override;
};

// What callers of the framework may pass around with the facade's events (nothing raises one).
class GameServiceSdkEventArgs {
 public:
  explicit GameServiceSdkEventArgs(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }

 private:
  std::string value_;
};
using GameServiceSdkEventHandler = std::function<void(void* sender, const GameServiceSdkEventArgs&)>;

// The game's only way into the game-service SDK: analytics events, loading and tutorial steps,
// the device id. Each static entry point reaches the one instance (a Singleton) and calls its
// platform object, made on first use and kept for the process. After the application's quit
// the entry points do nothing (and the device id is empty).
//
//   jx::GameServiceSdk::TrackEvent("home", "play", "");
class GameServiceSdk : public Singleton<GameServiceSdk> {
 public:
  static void Initialize();
  static void TrackLoadingStep(int step);
  static void TrackTutorialStep(int step);
  static void TrackEvent(const std::string& category, const std::string& subCategory,
                         const std::string& status);
  static std::string GetDeviceId();

  // The instance's forwarders, which the static entry points call.
  void DoInitialize() { Platform().Initialize(); }
  void DoTrackLoadingStep(int step) { Platform().TrackLoadingStep(step); }
  void DoTrackTutorialStep(int step) { Platform().TrackTutorialStep(step); }
  void DoTrackEvent(const std::string& category, const std::string& subCategory,
                    const std::string& status) {
    Platform().TrackEvent(category, subCategory, status);
  }
  void DoSetOption(const std::string& option) { Platform().SetOption(option); }
  std::string DoGetDeviceId() { return Platform().GetDeviceId(); }

  // The platform object, made on the first call that needs it.
  GameServiceSdkPlatform& Platform();
  bool platformMade() const { return platformMade_; }

 private:
  bool platformMade_ = false;
  std::unique_ptr<GameServiceSdkPlatform> platform_;
};

}  // namespace jx
