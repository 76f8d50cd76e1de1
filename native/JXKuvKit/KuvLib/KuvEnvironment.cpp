/*
 * Starts the SDK and passes the outcome of the remote configuration on to the host application.
 * initWithKuvAppId stores the credentials, starts analytics and then hands itself to
 * KuvConfigManager as the receiver of the per-module results. Those arrive in the onSuccess and
 * onFailure methods, which finish a module's own setup where it has any and go through report to
 * the one callback. The static getters read the singletons, so the server address depends on the
 * start having stored the application id.
 */
#include "native/JXKuvKit/KuvLib/KuvEnvironment.h"

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvConfigManager.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvNotification.h"
#include "platform/os/Log.h"
#include "platform/os/Settings.h"

namespace kuv {
namespace {

constexpr const char* kTag = "KUV_Service";

}  // namespace

// The application id serves only as the sign that the start has happened; it does not become part
// of the address. A node other than 0 or 1, negative ones included, falls to the main production
// host.
std::string KuvEnvironment::getServerAddress() {
  const auto& id = KuvMetaHive::getInstance().getKuvAppId();
  if (!id || id->empty()) return "";
  std::string host;
  switch (getServiceNode()) {
    case 0:
      host = os::Settings::Text("kuv.service_hosts.test");
      break;
    case 1:
      host = os::Settings::Text("kuv.service_hosts.second_production");
      break;
    default:
      host = os::Settings::Text("kuv.service_hosts.main_production");
      break;
  }
  return "http://" + host + "/" + getRestVersionStr();
}

int KuvEnvironment::getServiceNode() { return getInstance().serviceNode; }

KuvMetaHive& KuvEnvironment::getKuvMetaHive() { return KuvMetaHive::getInstance(); }

KuvNotification& KuvEnvironment::getNotificationAgent() { return KuvNotification::getInstance(); }

KuvDcAgent& KuvEnvironment::getDcAgent() { return KuvDcAgent::getInstance(); }

// Nothing is stored or started until id, secret and callback have all been checked, so a rejected
// call leaves an earlier successful start as it was. The callback is kept as a bare pointer and
// must outlive the reports made through it.
void KuvEnvironment::initWithKuvAppId(const std::optional<std::string>& kuvAppId,
                                      const std::optional<std::string>& kuvAppSecret, int node,
                                      const DcConfigParams& dcConfigParams,
                                      CallbackModuleInitDelegate* callback) {
  os::Log(">>>>> Begin init Kuv Service >>>>>");
  os::Log(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
  os::Log(">>>>>>>> RESTful Version >>>>>>>>>");
  os::Log(">>>>>>>> " + getRestVersionStr() + " >>>>>>>>>>>>>>>>>");
  os::Log(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
  if (!kuvAppId || kuvAppId->empty()) {
    os::Log("the kuv app id is null");
    return;
  }
  if (!kuvAppSecret || kuvAppSecret->empty() || !callback) {
    os::Log("the kuv app secret is null");
    return;
  }
  // Callback and node are set first: getServerAddress below reads the node, and the configuration
  // manager receives this object, whose reports need the callback.
  kuvCallback = callback;
  serviceNode = node;
  // Has to come before the address is logged, since getServerAddress answers an empty text without
  // an application id.
  KuvMetaHive::getInstance().KuvMetaHiveInit(kuvAppId, kuvAppSecret);
  os::Log(std::string(kTag) + " >>>>> init doing , appid is " + *kuvAppId);
  os::Log(std::string(kTag) + " >>>>> init doing , server address is " + getServerAddress());
  KuvDcAgent::getInstance().dcStart(dcConfigParams.uniqueKey, dcConfigParams.platform,
                                    dcConfigParams.dcServerNode);
  KuvConfigManager::getInstance().initWithKuvConfigManager(this);
  os::Log(std::string(kTag) + " <<<<< Success init Kuv Service , End <<<<< ");
}

// Keeps the id for the process and also registers this user with the notification service, so each
// call does both.
void KuvEnvironment::setGameUserId(const std::string& gameUserId) {
  KuvMetaHive::getInstance().setGameUserId(gameUserId);
  KuvNotification::getInstance().registeredOnKuvServerWithUser(gameUserId);
}

// Without a callback, as before a successful start, the report is dropped.
void KuvEnvironment::report(int moduleId, int code, const std::string& message) {
  if (kuvCallback) kuvCallback->onMoudleComplete(moduleId, code, message);
}

void KuvEnvironment::onSuccessGetAdConfigInfo() {}

void KuvEnvironment::onFailureGetAdConfigInfo() { report(kModuleAd, kAdFailure, kAdFailureMessage); }

void KuvEnvironment::onSuccessGetDcConfigInfo() {
  const auto dc = KuvConfigManager::getInstance().getDcConfig();
  // Used for the log line only: a missing key, or a configuration that is no object, shows as
  // "(null)" instead of failing.
  auto entry = [&](const char* key) -> std::string {
    if (!dc || !dc->is_object()) return "(null)";
    auto it = dc->find(key);
    return it == dc->end() ? "(null)" : JsonOperation::description(*it);
  };
  if (dc && dc->is_object()) {
    auto url = dc->find("dc_url");
    // The agent gets an address only when dc_url is present, not null and not empty. Otherwise
    // initWithUrl is not called, yet the module is still reported with code 0.
    if (url != dc->end() && !url->is_null()) {
      const std::string text = JsonOperation::description(*url);
      if (!text.empty()) KuvDcAgent::getInstance().initWithUrl(text);
    }
  }
  os::Log("init DC config success.unique_key=" + entry("unique_key") + ",is_open=" +
          entry("is_open") + ",dc_url=" + entry("dc_url"));
  report(kModuleDc, 0, "");
}

void KuvEnvironment::onFailureGetDcConfigInfo() { report(kModuleDc, kDcFailure, kDcFailureMessage); }

void KuvEnvironment::onSuccessGetNotificationConfigInfo() {
  // Registration for push is requested before the report, so the callback runs after the request
  // has been made.
  KuvNotification::getInstance().registeredOnApns();
  os::Log("config init callback begin,notification init...");
  report(kModuleNotification, 0, "");
}

void KuvEnvironment::onFailureGetNotificationConfigInfo() {
  report(kModuleNotification, kNotificationFailure, kNotificationFailureMessage);
}

void KuvEnvironment::onSuccessGetCustomServiceConfigInfo() {
  os::Log("onSuccessGetCustomServiceConfigInfo");
  report(kModuleCustomerService, 0, "");
}

void KuvEnvironment::onFailureGetCustomServiceConfigInfo() {
  report(kModuleCustomerService, kCustomerServiceFailure, kCustomerServiceFailureMessage);
}

}  // namespace kuv
