#pragma once
// The facades on a fresh engine: a sandbox for the settings and the outbox, every singleton and
// native proxy as in a fresh process.
#include <gtest/gtest.h>

#include "Assets/JXGameCore/Singleton.h"
#include "EngineFixture.h"
#include "native/platform/JXIOSPlatformProxy.h"
#include "platform/os/Outbox.h"
#include "platform/wechat/WXApi.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSandbox.h"

namespace tc::test {

class FacadeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<TestSandbox>();
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    jxnative::JXIOSPlatformProxy::sharedManager().ResetForTests();
    wx::WXApi::ResetForTests();
  }
  void TearDown() override {
    EngineTest::TearDown();
    sandbox_.reset();
  }
  void Settings(nlohmann::json extra) {
    auto s = TestSandbox::DefaultSettings();
    s.merge_patch(extra);
    sandbox_->SetSettings(s);
  }

  std::unique_ptr<TestSandbox> sandbox_;
  LogCapture log_;
};

}  // namespace tc::test
