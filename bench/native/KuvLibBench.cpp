#include <benchmark/benchmark.h>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "native/JXKuvKit/KuvLib/KuvSecretUtils.h"
#include "platform/os/Log.h"
#include "tests/support/TestSandbox.h"

namespace {

constexpr const char* kSecret = "5f4dcc3b5aa765d61d8327deb882cf99";

// A configuration reply whose opened text is 4 KiB.
std::string SealedReply4KiB() {
  kuv::Dictionary info = {{"dc", {{"dc_url", "http://dc.example/restapi.php"}, {"is_open", "1"}}},
                          {"notification", {{"is_open", "1"}, {"sandbox", "0"}}},
                          {"advertiser", kuv::Dictionary::object()},
                          {"jira", kuv::Dictionary::object()}};
  kuv::Dictionary reply = {{"ret", 0}, {"checkRandomString", 123456789},
                           {"data", {{"status", "ok"}, {"version", "12"}, {"config", {{"game_config_info", info}}}}}};
  std::string text = reply.dump();
  reply["data"]["config"]["game_config_info"]["game_package"] = std::string(4096 - text.size() - 20, 'p');
  text = reply.dump();
  return *kuv::KuvSecretUtils::encryptb64(kSecret, text);
}

void BM_OpenSealedConfigReply(benchmark::State& state) {
  const std::string sealed = SealedReply4KiB();
  std::size_t opened = 0;
  for (auto _ : state) {
    auto content = kuv::KuvSecretUtils::decryptb64(kSecret, sealed);
    opened = content->size();
    benchmark::DoNotOptimize(content);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sealed.size()));
  state.counters["opened_bytes"] = static_cast<double>(opened);
}
BENCHMARK(BM_OpenSealedConfigReply);

void BM_OpenAndParseSealedConfigReply(benchmark::State& state) {
  const std::string sealed = SealedReply4KiB();
  for (auto _ : state) {
    auto content = kuv::KuvSecretUtils::decryptb64(kSecret, sealed);
    auto json = kuv::JsonOperation::jsonDecode(std::string_view(*content));
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_OpenAndParseSealedConfigReply);

// The device and application fields that every event carries, plus the device fields of the
// start-up events, as the analytics agent gathers them for one event.
void BM_EventMetadataFields(benchmark::State& state) {
  tc::test::TestSandbox sandbox;
  os::SetLogSink([](std::string_view) {});
  auto& meta = kuv::KuvMetaInfo::getInstance();
  meta.getUdid();  // the first call makes and stores the ids
  meta.getInstallKey();
  meta.getUA();
  for (auto _ : state) {
    kuv::Dictionary event = kuv::Dictionary::object();
    event["lang"] = meta.getLocal();
    event["install_key"] = meta.getInstallKey();
    event["mac"] = meta.getMacAddress().value_or("");
    event["clientpixel"] = meta.getResolution();
    event["networktype"] = meta.getCurrntNet("http://dc.example.com/restapi.php") == 1 ? "wifi" : "no";
    event["idfa"] = meta.getIDFA();
    event["ios_udid"] = meta.getUdid();
    event["dcsdkver"] = "1.0.0";
    event["browser"] = meta.getUA();
    event["time"] = meta.getCurTime();
    event["time_zone"] = meta.getCurTimeZone();
    event["location"] = meta.getCountry();
    event["gameversion"] = meta.getAppVersionName();
    event["udid"] = meta.getUdid();
    event["clienttype"] = meta.getDeviceName();
    event["clientversion"] = meta.getDeviceVersion();
    event["platform"] = "apple";
    benchmark::DoNotOptimize(event);
  }
  os::SetLogSink({});
  kuv::KuvMetaInfo::releaseInstance();
}
BENCHMARK(BM_EventMetadataFields);

}  // namespace

BENCHMARK_MAIN();
