#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "native/JXKuvKit/JXKuvKitProxy.h"
#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataSender.h"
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

// A user-track event as a button handler sends it, on the main thread, with 10,000 events queued
// and the worker started (polling a collector it cannot reach, so nothing leaves the queue).
// Reports the 50th and 99th percentile of single calls.
void BM_KuvKitDc101With10000Queued(benchmark::State& state) {
  tc::test::TestSandbox sandbox;
  os::SetLogSink([](std::string_view) {});
  kuv::KuvDcAgent::getInstance().dcStart("wicket_pebblequest_prod", "apple", 2);
  kuv::KuvDcAgent::getInstance().initWithUrl("");
  for (int i = 0; i < 10000; ++i) KuvKitDc101("home", "play", "");
  std::vector<double> ns;
  ns.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    KuvKitDc101("home", "play", "");
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    // Keep the queue near 10,000 events.
    if (ns.size() % 1000 == 0) {
      state.PauseTiming();
      auto& q = kuv::KuvDcDataQueue::getInstance();
      for (int i = 0; i < 1000; ++i) {
        q.getSendData();
        q.delSendData();
      }
      state.ResumeTiming();
    }
  }
  std::sort(ns.begin(), ns.end());
  state.counters["p50_us"] = ns[ns.size() / 2] / 1000.0;
  state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
  kuv::JXKuvKitProxy::releaseInstance();
  kuv::KuvDcAgent::releaseInstance();
  kuv::KuvDcDataQueue::releaseInstance();
  kuv::KuvDcConfig::releaseInstance();
  kuv::KuvMetaInfo::releaseInstance();
  os::SetLogSink({});
}
BENCHMARK(BM_KuvKitDc101With10000Queued)->Iterations(20000);

// A user-track event while another thread saves a full queue (2 MiB of characters) again and
// again, as the 5-second save does when events keep coming: the event must not wait for the write.
// Reports the 50th and 99th percentile and the longest of single calls.
void BM_KuvKitDc101WhileSaving2MiB(benchmark::State& state) {
  tc::test::TestSandbox sandbox;
  os::SetLogSink([](std::string_view) {});
  kuv::KuvDcConfig::getInstance().setM_uniqueKey(std::string("wicket_pebblequest_prod"));
  kuv::KuvDcConfig::getInstance().setM_platform(std::string("apple"));
  auto& q = kuv::KuvDcDataQueue::getInstance();
  while (q.contentSize() < kuv::KuvDcDataQueue::kCap - 1024) KuvKitDc101("home", "play", "");
  std::atomic<bool> stop{false};
  std::atomic<int> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      q.setIsUpdate(true);
      q.setDataToFile();
      ++saves;
    }
  });
  while (saves.load() == 0) std::this_thread::yield();
  std::vector<double> ns;
  ns.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    KuvKitDc101("home", "play", "");
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  stop = true;
  saver.join();
  std::sort(ns.begin(), ns.end());
  state.counters["p50_us"] = ns[ns.size() / 2] / 1000.0;
  state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
  state.counters["max_us"] = ns.back() / 1000.0;
  state.counters["saves"] = saves.load();
  kuv::JXKuvKitProxy::releaseInstance();
  kuv::KuvDcDataQueue::releaseInstance();
  kuv::KuvDcConfig::releaseInstance();
  kuv::KuvMetaInfo::releaseInstance();
  os::SetLogSink({});
}
BENCHMARK(BM_KuvKitDc101WhileSaving2MiB)->Iterations(20000)->UseRealTime();

// A batch text of at least 40960 characters of realistic events.
std::string Batch40960() {
  std::string batch;
  for (int i = 0; batch.size() < 40960; ++i) {
    kuv::Dictionary e = {{"category", "home"}, {"sub_category", "play" + std::to_string(i)},
                         {"dcsdkver", "1.0.0"}, {"time", "20261219174200"}, {"udid", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                         {"_user_id", "6F9619FF-8B86-D011-B42D-00C04FC964FF20261219174200"}, {"_ac_type", "101"}};
    batch += (i ? "," : "") + kuv::JsonOperation::jsonEncode(e);
  }
  return batch;
}

// The compressed body of one batch: deflate, Base64, URL-encoding.
void BM_EncodeBatch40960(benchmark::State& state) {
  const std::string batch = Batch40960();
  for (auto _ : state) {
    auto body = kuv::KuvDcDataSender::compressedBody("wicket_pebblequest_prod", batch);
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * batch.size()));
}
BENCHMARK(BM_EncodeBatch40960)->Unit(benchmark::kMicrosecond);

// Saving a queue of 2 MiB of characters (the 5-second save of a full queue).
void BM_Save2MiBQueue(benchmark::State& state) {
  tc::test::TestSandbox sandbox;
  os::SetLogSink([](std::string_view) {});
  auto& q = kuv::KuvDcDataQueue::getInstance();
  const std::string batch = Batch40960();
  const std::string entry = batch.substr(0, batch.find("},{") + 1);
  while (q.contentSize() + entry.size() < kuv::KuvDcDataQueue::kCap) q.push(entry);
  for (auto _ : state) {
    q.setIsUpdate(true);
    benchmark::DoNotOptimize(q.setDataToFile());
  }
  state.counters["entries"] = static_cast<double>(q.count());
  state.counters["chars"] = static_cast<double>(q.contentSize());
  kuv::KuvDcDataQueue::releaseInstance();
  os::SetLogSink({});
}
BENCHMARK(BM_Save2MiBQueue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
