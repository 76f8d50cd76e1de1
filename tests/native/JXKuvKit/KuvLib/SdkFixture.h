#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "native/JXKuvKit/JXKuvKitProxy.h"
#include "native/JXKuvKit/KuvLib/CallbackModuleInitDelegate.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "native/JXKuvKit/KuvLib/KuvCommucation.h"
#include "native/JXKuvKit/KuvLib/KuvConfigManager.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvEnvironment.h"
#include "native/JXKuvKit/KuvLib/KuvLocalSetting.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "native/JXKuvKit/KuvLib/KuvNotification.h"
#include "platform/os/Application.h"
#include "platform/os/DataFolder.h"
#include "platform/os/MainQueue.h"
#include "tests/support/GameServiceServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSandbox.h"

namespace kuv::test {

inline constexpr const char* kSecret = "5f4dcc3b5aa765d61d8327deb882cf99";
inline constexpr const char* kAppId = "1234";

struct Report {
  int module, code;
  std::string message;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "(" << r.module << ", " << r.code << ", \"" << r.message << "\")";
}

// The module callback of the proxy, recording what it is told.
class RecordingModules : public CallbackModuleInitDelegate {
 public:
  void onMoudleComplete(int moduleId, int code, const std::string& message) override {
    reports.push_back({moduleId, code, message});
  }
  void onAllMoudleComplete(int, const std::string&) override {}
  std::vector<Report> reports;
};

inline const std::vector<Report> kAllFailed = {
    {0, 50000, "ad module init failure, not open or not config"},
    {1, 40000, "dc module init failure, not open or not config"},
    {3, 20001, "notification module init failure, not open or not config"},
    {4, 60000, "customer support module init failure, not open or not config"}};

// Every SDK object dropped, so that the next use starts as a fresh process would.
inline void ReleaseSdk() {
  JXKuvKitProxy::releaseInstance();
  KuvDcAgent::releaseInstance();  // stops the worker before the queue and settings go
  KuvDcDataQueue::releaseInstance();
  KuvDcConfig::releaseInstance();
  KuvCommucation::releaseInstance();  // its Network's pending events go with it
  KuvConfigManager::releaseInstance();
  KuvEnvironment::releaseInstance();
  KuvNotification::releaseInstance();
  KuvLocalSetting::releaseInstance();
  KuvMetaInfo::releaseInstance();
  KuvMetaHive::releaseInstance();
  os::MainQueue::Main().Clear();
  os::Application::ClearNotificationRegistrations();
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh installation in a temporary world, the log captured; at the end no log line and no
// file of the data folder may hold the application secret.
class SdkTest : public ::testing::Test {
 protected:
  SdkTest() { ReleaseSdk(); }
  ~SdkTest() override { ReleaseSdk(); }

  void TearDown() override {
    for (const auto& line : log.Lines())
      ASSERT_EQ(line.find(kSecret), std::string::npos) << "secret logged: " << line;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox.Root(), ec)) {
      if (!e.is_regular_file() || e.path() == sandbox.SettingsFile()) continue;
      ASSERT_EQ(ReadAll(e.path()).find(kSecret), std::string::npos) << "secret in " << e.path();
    }
  }

  // Settings whose main production host (node 2) is `host`.
  void UseServiceHost(const std::string& host) {
    auto settings = tc::test::TestSandbox::DefaultSettings();
    settings["kuv"]["service_hosts"] = {
        {"test", "test.invalid"}, {"second_production", "second.invalid"}, {"main_production", host}};
    sandbox.SetSettings(settings);
  }

  // Starts the environment as the launch does (node 2), with our module callback.
  void StartSdk() {
    DcConfigParams params;
    params.uniqueKey = "wicket_pebblequest_prod";
    params.platform = "apple";
    params.dcServerNode = 2;
    KuvEnvironment::getInstance().initWithKuvAppId(std::string(kAppId), std::string(kSecret), 2,
                                                   params, &modules);
  }

  // A new run of the same installation: fresh objects, the same files.
  void Relaunch() {
    ReleaseSdk();
    tc::test::TestSandbox::ForgetLoadedStores();
    modules.reports.clear();
    log.Clear();
  }

  // Whether the file system of the sandbox keeps user attributes (the backup mark).
  bool UserAttributesWork() {
    const auto probe = sandbox.Root() / "attribute-probe";
    std::ofstream(probe) << "x";
    return os::ExcludeFromBackup(probe);
  }

  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    return os::MainQueue::Main().PumpUntil(done, std::chrono::milliseconds(ms));
  }
  bool PumpUntilLogged(const std::string& line, int ms = 5000) {
    return PumpUntil([&] { return log.Count(line) > 0; }, ms);
  }
  bool PumpUntilReports(std::size_t n, int ms = 5000) {
    return PumpUntil([&] { return modules.reports.size() >= n; }, ms);
  }

  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  RecordingModules modules;
};

}  // namespace kuv::test
