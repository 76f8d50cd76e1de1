#pragma once
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/CallbackGetConfigInfo.h"
#include "native/JXKuvKit/KuvLib/CallbackModuleInitDelegate.h"
#include "native/JXKuvKit/KuvLib/DcConfigParams.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

class KuvMetaHive;
class KuvNotification;
class KuvDcAgent;

// The SDK's environment: checks and keeps the service application id and secret, the service
// node that picks the REST host, starts analytics and the remote configuration, and turns the
// configuration's per-module verdicts into module reports for the module callback.
class KuvEnvironment : public KuvSingleton<KuvEnvironment>, public CallbackGetConfigInfo {
 public:
  static std::string getRestVersionStr() { return "rest_v3"; }
  // "http://<host>/rest_v3", the host by the service node (settings kuv.service_hosts: 0 test,
  // 1 second production, any other main production); empty before a successful start.
  static std::string getServerAddress();
  static int getServiceNode();
  static bool isDebugMode() { return false; }
  static KuvMetaHive& getKuvMetaHive();
  static KuvNotification& getNotificationAgent();
  static KuvDcAgent& getDcAgent();

  void initWithKuvAppId(const std::optional<std::string>& kuvAppId,
                        const std::optional<std::string>& kuvAppSecret, int node,
                        const DcConfigParams& dcConfigParams, CallbackModuleInitDelegate* callback);
  void setGameUserId(const std::string& gameUserId);

  void onSuccessGetAdConfigInfo() override;
  void onFailureGetAdConfigInfo() override;
  void onSuccessGetNotificationConfigInfo() override;
  void onFailureGetNotificationConfigInfo() override;
  void onSuccessGetDcConfigInfo() override;
  void onFailureGetDcConfigInfo() override;
  void onSuccessGetCustomServiceConfigInfo() override;
  void onFailureGetCustomServiceConfigInfo() override;

  CallbackModuleInitDelegate* kuvCallback = nullptr;  // not owned
  int serviceNode = 0;

  static constexpr int kModuleAd = 0;
  static constexpr int kModuleDc = 1;
  static constexpr int kModuleNotification = 3;
  static constexpr int kModuleCustomerService = 4;
  static constexpr int kAdFailure = 50000;
  static constexpr int kDcFailure = 40000;
  static constexpr int kNotificationFailure = 20001;
  static constexpr int kCustomerServiceFailure = 60000;
  static constexpr const char* kAdFailureMessage = "ad module init failure, not open or not config";
  static constexpr const char* kDcFailureMessage = "dc module init failure, not open or not config";
  static constexpr const char* kNotificationFailureMessage =
      "notification module init failure, not open or not config";
  static constexpr const char* kCustomerServiceFailureMessage =
      "customer support module init failure, not open or not config";

 private:
  void report(int moduleId, int code, const std::string& message);
};

}  // namespace kuv
