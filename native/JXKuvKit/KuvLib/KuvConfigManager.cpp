/*
 * Keeps the application's configuration current: it loads the cached copy, asks the service for a
 * newer one and tells a callback which of four modules have settings. A request carries a random
 * number and the cached version; the reply arrives in pieces, is joined, decrypted, parsed and
 * checked against that number before anything is taken from it. An accepted configuration goes to
 * the cache, is split into the module entries and is then announced. The entries must be set
 * before the announcement, since the verdicts are read from them.
 */
#include "native/JXKuvKit/KuvLib/KuvConfigManager.h"

#include "native/JXKuvKit/KuvLib/KuvCommucation.h"
#include "native/JXKuvKit/KuvLib/KuvLocalSetting.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvSecretUtils.h"
#include "native/JXKuvKit/KuvLib/Network.h"
#include "platform/os/Log.h"
#include "platform/os/Random.h"

namespace kuv {
namespace {

std::string Describe(const std::optional<Dictionary>& value) {
  return value ? JsonOperation::description(*value) : "(null)";
}

// Groups the bytes by four for the log: "Hello" becomes "<48656c6c 6f>", and no bytes give "<>".
std::string HexOf(std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out = "<";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 4 == 0) out.push_back(' ');
    const auto c = static_cast<unsigned char>(bytes[i]);
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  out.push_back('>');
  return out;
}

// An entry of an object, whatever it holds (a JSON null included); nullopt when absent.
std::optional<Dictionary> EntryOf(const std::optional<Dictionary>& object, const char* key) {
  if (!object || !object->is_object()) return std::nullopt;
  auto it = object->find(key);
  if (it == object->end()) return std::nullopt;
  return *it;
}

// An entry that must be an object to be read further; anything else counts as absent.
std::optional<Dictionary> ObjectEntryOf(const std::optional<Dictionary>& object, const char* key) {
  auto entry = EntryOf(object, key);
  if (entry && !entry->is_object()) return std::nullopt;
  return entry;
}

}  // namespace

KuvConfigManager::~KuvConfigManager() = default;

std::int32_t KuvConfigManager::randomRequestNumber() {
  // Rejection keeps the draw uniform; 0 would read as "no request in flight".
  while (true) {
    // The mask clears the top bit, so the cast to a signed number can never turn negative.
    const std::uint32_t r = os::SecureRandom32() & 0x7fffffffu;
    if (r != 0) return static_cast<std::int32_t>(r);
  }
}

// An id of 77 gives "app_77/config"; without an id the path is "app_/config".
std::string KuvConfigManager::getRestUrl() {
  // Escaped so that an id from the settings can never leave its path segment.
  return "app_" + Network::urlencode(KuvMetaHive::getInstance().getKuvAppId().value_or("")) +
         "/config";
}

void KuvConfigManager::initWithKuvConfigManager(CallbackGetConfigInfo* callback) {
  os::Log(">>>>> Begin init Kuv Config Manager >>>>>");
  configCallback = callback;
  jsonGameConfig = KuvLocalSetting::getInstance().getStringValueByKey(kCacheConfigKey);
  if (jsonGameConfig && !jsonGameConfig->is_object()) {
    // Only a reply's configuration object is ever stored; anything else is not ours to apply.
    os::Log("cached game config is not a dictionary; starting without it");
    jsonGameConfig.reset();
  }
  os::Log("jsonGameConfig " + Describe(jsonGameConfig));
  if (jsonGameConfig) {
    // The cached entries are set but not announced yet: the callback hears of them once the
    // request ends in "nochange", in a new configuration or in an error.
    setAllConfig();
    os::Log("KUV_Config_Manager get local game config json");
  }
  asyncGetGameConfigInfo();
  os::Log("<<<<< Success init Kuv Config Manager , End <<<<<");
}

void KuvConfigManager::asyncGetGameConfigInfo() { requestRestAndSetGameConfigInfo(); }

void KuvConfigManager::requestRestAndSetGameConfigInfo() {
  // A number other than 0 means that a request is already out, and this call then does nothing.
  // The number is taken before sending because the reply has to echo it.
  if (_randomNumber != 0) return;
  _randomNumber = randomRequestNumber();

  const auto cached = KuvLocalSetting::getInstance().getStringValueByKey(kCacheVersionKey);
  const auto version = EntryOf(cached, "version");
  const std::string appId = KuvMetaHive::getInstance().getKuvAppId().value_or("");
  Dictionary params = Dictionary::object();
  params["mobile_app_id"] = appId;
  params["filename"] = "App" + appId;
  std::string versionText = version ? JsonOperation::description(*version) : "";
  // An overlong version is sent as an empty text, the same as having no cached version at all.
  if (versionText.size() > kMaxVersionLength) {
    os::Log("cached config version of " + std::to_string(versionText.size()) +
            " characters is not sent");
    versionText.clear();
  }
  params["version"] = versionText;
  params["random"] = std::to_string(_randomNumber);

  os::Log(" localversion :" + Describe(version));
  os::Log(" params :" + JsonOperation::description(params));
  os::Log("[self getRestUrl] " + getRestUrl());

  // The joining state is cleared before the request goes out, so that pieces of an earlier reply
  // cannot end up in this one.
  reply_.clear();
  replyStarted_ = false;
  replyTooLarge_ = false;
  KuvCommucation::getInstance().doGetRequest(getRestUrl(), params,
                                             KuvMetaHive::getInstance().getKuvAppSecret().value_or(""),
                                             std::to_string(_randomNumber), this);
}

void KuvConfigManager::callback(const std::string& data) {
  // Set even for an empty piece, which lets didFinishLoading tell an empty body from no data.
  replyStarted_ = true;
  // The limit of 1048576 bytes counts the joined pieces. Once it is passed the flag stays set,
  // otherwise a later small piece would fit into the cleared buffer and pass for the start of a
  // reply.
  if (replyTooLarge_ || reply_.size() + data.size() > kMaxReplyBytes) {
    replyTooLarge_ = true;
    reply_.clear();
    return;
  }
  reply_ += data;
}

void KuvConfigManager::didFinishLoading() {
  if (!replyStarted_) {
    handleReply(std::nullopt);
    return;
  }
  std::string whole;
  // The body is moved out and the flags are reset before handling, so nothing of this reply is
  // left in the members when the callbacks run.
  whole.swap(reply_);
  replyStarted_ = false;
  if (replyTooLarge_) {
    replyTooLarge_ = false;
    os::Log("config reply larger than " + std::to_string(kMaxReplyBytes) + " bytes, ignored");
    return;
  }
  handleReply(whole);
}

// The status is only logged; whether a reply counts is decided from its body in handleReply.
void KuvConfigManager::statusChange(const HttpResponse& response) {
  os::Log("response : " + std::to_string(response.statusCode) + " " + response.url);
}

void KuvConfigManager::onError(const NetworkError* error) {
  // After a failure the callback still gets its verdicts, based on the entries loaded from the
  // cache.
  initWithOtherModel();
  os::Log("error : " + (error ? error->message : std::string("(null)")));
}

// The checks run from the outside in: decryption, JSON, the "ret" code, the echoed number. A
// failure in one of them returns before the cache, the configuration or the callback is touched.
void KuvConfigManager::handleReply(const std::optional<std::string>& data) {
  if (!data) {
    os::Log("从config manager没有得到这个应用的配置信息");
    return;
  }
  os::Log(" responseData " + HexOf(*data));
  os::Log(" tempResponseString " + *data);
  const auto opened =
      KuvSecretUtils::decryptb64(KuvMetaHive::getInstance().getKuvAppSecret().value_or(""), *data);
  os::Log(" decodeResponseData " + (opened ? HexOf(*opened) : std::string("(null)")));
  os::Log(" tempDecodeResponseString " + (opened ? *opened : std::string("(null)")));

  const auto json = JsonOperation::jsonDecode(opened ? std::optional<std::string_view>(*opened)
                                                     : std::nullopt);
  if (!json) {
    os::Log("the jsonData is null ,get json result failure from config api server");
    return;
  }
  const auto ret = json->find("ret");
  // A reply without "ret" counts as successful, since the missing code is read as 0.
  const long long code = ret == json->end() ? 0 : JsonOperation::intValue(&*ret);
  if (code != 0) {
    os::Log("response error " + std::to_string(code));
    return;
  }
  const auto echo = json->find("checkRandomString");
  // Both sides are compared as integers, so the service may echo 4711 as a number or as the text
  // "4711".
  if (echo == json->end() || JsonOperation::intValue(&*echo) != _randomNumber) {
    os::Log("============================ randomNumber Error ==========================");
    return;
  }
  // The request is answered, which lets requestRestAndSetGameConfigInfo send another one.
  _randomNumber = 0;

  const auto dataEntry = ObjectEntryOf(*json, "data");
  if (!dataEntry) return;
  const auto status = EntryOf(dataEntry, "status");
  os::Log("status: " + Describe(status));
  // Nothing changed on the server, so the entries already set from the cache are announced and the
  // cache is left alone.
  if (status && status->is_string() && status->get<std::string>() == "nochange") {
    initWithOtherModel();
    return;
  }

  jsonGameConfig = ObjectEntryOf(ObjectEntryOf(dataEntry, "config"), "game_config_info");
  const auto version = EntryOf(dataEntry, "version");
  os::Log("from config rest api server ,the config info is : config:version=" + Describe(version) +
          ",status= " + Describe(status) +
          ",game_package=" + Describe(EntryOf(jsonGameConfig, "game_package")));
  // The configuration is stored before its version: a version must never name a configuration
  // that the cache does not hold, or the next "nochange" would keep the old one for good.
  bool configStored = true;
  if (jsonGameConfig) {
    configStored = KuvLocalSetting::getInstance().setStringValueByKey(kCacheConfigKey, *jsonGameConfig);
    if (configStored) os::Log("save config jsonGameConfig");
  }
  if (version && configStored) {
    const std::string text = JsonOperation::description(*version);
    if (text.size() > kMaxVersionLength) {
      os::Log("config version of " + std::to_string(text.size()) + " characters refused");
    } else if (!text.empty()) {
      Dictionary stored = {{"version", text}};
      KuvLocalSetting::getInstance().setStringValueByKey(kCacheVersionKey, stored);
      os::Log("save config version " + JsonOperation::description(stored));
    }
  }
  if (jsonGameConfig) {
    // setAllConfig must come first: initWithOtherModel decides between success and failure by the
    // entries it sets.
    setAllConfig();
    initWithOtherModel();
  } else {
    os::Log("the jsonGameConfig is null ,get game_config_info node from json data failure ");
  }
}

// Each entry is assigned even when its key is absent, so a module dropped from a new configuration
// does not keep its old settings. A key that holds a JSON null still counts as present.
void KuvConfigManager::setAllConfig() {
  os::Log(">>>>>>Begin setAllConfig >>>>>>>>");
  adConfig = EntryOf(jsonGameConfig, "advertiser");
  dcConfig = EntryOf(jsonGameConfig, "dc");
  customerServiceConfig = EntryOf(jsonGameConfig, "jira");
  notificationConfig = EntryOf(jsonGameConfig, "notification");
  os::Log("<<<<<Success Begin setAllConfig <<<<<");
}

// Each module gets exactly one of its two calls, in a fixed order: advertiser, dc, notification,
// customer service.
void KuvConfigManager::initWithOtherModel() {
  if (!configCallback) return;
  if (adConfig) configCallback->onSuccessGetAdConfigInfo();
  else configCallback->onFailureGetAdConfigInfo();
  if (dcConfig) configCallback->onSuccessGetDcConfigInfo();
  else configCallback->onFailureGetDcConfigInfo();
  if (notificationConfig) configCallback->onSuccessGetNotificationConfigInfo();
  else configCallback->onFailureGetNotificationConfigInfo();
  if (customerServiceConfig) configCallback->onSuccessGetCustomServiceConfigInfo();
  else configCallback->onFailureGetCustomServiceConfigInfo();
}

}  // namespace kuv
