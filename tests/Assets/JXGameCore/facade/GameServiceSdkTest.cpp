/*
 * Drives the static entry points of GameServiceSdk down into the native SDK and reads the events
 * back from its queue as JSON. The first call makes the singleton and its platform object, and
 * later calls reuse both. SetUp has to reset the singletons, point the data folder at a sandbox
 * and set the unique key before any event is tracked.
 */
#include "Assets/JXGameCore/GameServiceSdk.h"

#include "EngineFixture.h"
#include "native/JXKuvKit/JXKuvKitProxy.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSandbox.h"

namespace {

// The facade over the real native side: the events it passes are read back from the SDK's queue.
class GameServiceSdkTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    sandbox_ = std::make_unique<tc::test::TestSandbox>();
    os::SetDataFolder(sandbox_->DataFolder());
    kuv::KuvDcConfig::getInstance().setM_uniqueKey(std::string("k"));
  }
  void TearDown() override {
    // The native singletons go before the sandbox, so none of them outlives the data folder set up
    // for it.
    kuv::JXKuvKitProxy::releaseInstance();
    kuv::KuvDcDataQueue::releaseInstance();
    kuv::KuvDcConfig::releaseInstance();
    kuv::KuvMetaInfo::releaseInstance();
    sandbox_.reset();
    EngineTest::TearDown();
  }
  std::vector<nlohmann::json> Queued() {
    std::vector<nlohmann::json> out;
    // parse throws on text that is not JSON, so a malformed entry fails the test instead of being
    // skipped.
    for (const auto& t : kuv::KuvDcDataQueue::getInstance().entries()) out.push_back(nlohmann::json::parse(t));
    return out;
  }
  tc::test::LogCapture log_;
  std::unique_ptr<tc::test::TestSandbox> sandbox_;
};

TEST_F(GameServiceSdkTest, TheFirstEventMakesTheSingletonAndOnePlatformObject) {
  const std::size_t before = eng().objects().size();
  jx::GameServiceSdk::TrackEvent("home", "play", "");
  jx::GameServiceSdk* sdk = jx::GameServiceSdk::Instance();
  ASSERT_NE(sdk, nullptr);
  EXPECT_TRUE(sdk->platformMade());
  jx::GameServiceSdkPlatform* platform = &sdk->Platform();
  EXPECT_NE(dynamic_cast<jx::IosGameServiceSdkPlatform*>(platform), nullptr);
  jx::GameServiceSdk::TrackEvent("home", "rank", "");
  jx::GameServiceSdk::TrackLoadingStep(2);
  jx::GameServiceSdk::TrackTutorialStep(1);
  EXPECT_EQ(jx::GameServiceSdk::Instance(), sdk);
  EXPECT_EQ(&sdk->Platform(), platform) << "created once";
  EXPECT_EQ(eng().objects().size(), before + 1) << "one carrier object";

  const auto q = Queued();
  // Two events, one loading step and one tutorial step, queued in the order of the calls. The two
  // steps differ in _ac_type, 5 and 15, which is stored as text.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0]["category"], "home");
  EXPECT_EQ(q[0]["sub_category"], "play");
  EXPECT_EQ(q[0].size(), q[1].size()) << "an empty status adds no pairs";
  EXPECT_EQ(q[2]["_ac_type"], "5");
  EXPECT_EQ(q[3]["_ac_type"], "15");
}

TEST_F(GameServiceSdkTest, TheDeviceIdComesBackUnchanged) {
  // Leak detection checks that no native block is left behind.
  EXPECT_EQ(jx::GameServiceSdk::GetDeviceId(), kuv::KuvMetaInfo::getInstance().getUdid());
  EXPECT_EQ(jx::GameServiceSdk::GetDeviceId().size(), 36u);
}

TEST_F(GameServiceSdkTest, AfterQuitTheEntryPointsDoNothing) {
  // Makes the singleton while that is still possible. After Quit the second event is dropped, so
  // the queue stays at one entry, and the device id is an empty string.
  jx::GameServiceSdk::TrackEvent("a", "b", "");
  eng().Quit();
  jx::GameServiceSdk::TrackEvent("after", "quit", "");
  EXPECT_EQ(jx::GameServiceSdk::GetDeviceId(), "");
  EXPECT_EQ(Queued().size(), 1u);
}

}  // namespace
