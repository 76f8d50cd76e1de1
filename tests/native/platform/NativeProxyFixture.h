#pragma once
// A fresh world for the native proxies: a sandbox (data folder with its outbox, settings), the
// system log captured, an engine to deliver sent messages, and the proxies' state forgotten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "native/platform/JXIOSPlatformProxy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/os/Desktop.h"
#include "platform/os/Image.h"
#include "platform/os/Outbox.h"
#include "platform/os/UrlOpener.h"
#include "platform/wechat/WXApi.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSandbox.h"

namespace tc::test {

// Collects the texts sent to its object's proxy callback.
struct CallbackReceiver : engine::MonoBehaviour {
  std::vector<std::string> got;
  void Awake() override {
    RegisterMessage(jxnative::JXIOSPlatformProxy::kCallbackMethod, [this](const std::string& t) { got.push_back(t); });
  }
};

// A desktop whose person presses a chosen button and remembers what was shown.
struct ScriptedDesktop : os::Desktop {
  int press = 0;
  std::vector<os::MessageBoxRequest> shown;
  int ShowMessageBox(const os::MessageBoxRequest& r) override {
    shown.push_back(r);
    return press;
  }
};

class NativeProxyTest : public ::testing::Test {
 protected:
  explicit NativeProxyTest(nlohmann::json settings = TestSandbox::DefaultSettings())
      : sandbox_(std::move(settings)) {}
  void SetUp() override {
    jxnative::JXIOSPlatformProxy::sharedManager().ResetForTests();
    wx::WXApi::ResetForTests();
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    os::Desktop::Detach(&desktop_);
    os::UrlOpener::SetProgramForTests({});
    engine_.reset();
  }
  void Frame() { engine_->Step(1.0f / 60.0f); }
  void Settings(nlohmann::json extra) {
    auto s = TestSandbox::DefaultSettings();
    s.merge_patch(extra);
    sandbox_.SetSettings(s);
  }
  // A picture file of that size in the sandbox.
  std::string Picture(const std::string& name, int w, int h) {
    os::Image image(w, h);
    for (std::size_t i = 0; i < image.pixels().size(); i += 4) image.pixels()[i] = 200, image.pixels()[i + 3] = 255;
    const auto path = sandbox_.Root() / name;
    std::ofstream(path, std::ios::binary) << image.EncodePng();
    return path.string();
  }
  static std::optional<os::Image> OutboxPicture(const std::filesystem::path& entry, const std::string& name) {
    return os::Image::FromFile(entry / name);
  }

  TestSandbox sandbox_;
  LogCapture log_;
  ScriptedDesktop desktop_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tc::test
