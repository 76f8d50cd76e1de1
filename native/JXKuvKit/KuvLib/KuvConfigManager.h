#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/CallbackGetConfigInfo.h"
#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"
#include "native/JXKuvKit/KuvLib/NetworkDelegate.h"

namespace kuv {

// The game-service configuration of the application ("game_config_info"): applied from the
// cache of the previous run at start, then asked for once; a reply sealed with the application
// secret that echoes the request's random number replaces the cache. The module verdicts go to
// the configuration callback (the environment).
class KuvConfigManager : public KuvSingleton<KuvConfigManager>, public NetworkDelegate {
 public:
  ~KuvConfigManager() override;

  void initWithKuvConfigManager(CallbackGetConfigInfo* callback);
  void asyncGetGameConfigInfo();
  void requestRestAndSetGameConfigInfo();
  std::string getRestUrl();

  // NetworkDelegate. The pieces of a reply are joined and the whole reply is handled once, at
  // the end of loading.
  void callback(const std::string& data) override;
  void statusChange(const HttpResponse& response) override;
  void onError(const NetworkError* error) override;
  void didFinishLoading() override;

  // One whole reply body (nullopt: no data).
  void handleReply(const std::optional<std::string>& data);

  void setAllConfig();
  void initWithOtherModel();
  const std::optional<Dictionary>& getAdConfig() const { return adConfig; }
  const std::optional<Dictionary>& getDcConfig() const { return dcConfig; }
  const std::optional<Dictionary>& getNotificationConfig() const { return notificationConfig; }
  const std::optional<Dictionary>& getCustomerServiceConfig() const { return customerServiceConfig; }

  // A request number drawn from the system's cryptographic generator, 1 to 2^31 - 1.
  static std::int32_t randomRequestNumber();

  static constexpr int kCacheVersionKey = 1;
  // A configuration is a few KiB; a reply beyond this is not held in memory.
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;
  static constexpr int kCacheConfigKey = 2;
  // Versions are short numbers; a longer one is neither cached nor sent (each later request
  // would carry it, and a service refuses such an address).
  static constexpr std::size_t kMaxVersionLength = 64;

  std::int32_t _randomNumber = 0;  // of the request in flight; 0: none
  std::optional<Dictionary> jsonGameConfig;
  CallbackGetConfigInfo* configCallback = nullptr;  // not owned
  std::optional<Dictionary> adConfig;
  std::optional<Dictionary> dcConfig;
  std::optional<Dictionary> notificationConfig;
  std::optional<Dictionary> customerServiceConfig;

 private:
  std::string reply_;
  bool replyStarted_ = false;
  bool replyTooLarge_ = false;
};

}  // namespace kuv
