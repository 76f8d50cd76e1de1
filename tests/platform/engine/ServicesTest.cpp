/*
 * Runs the engine's services through their public calls and checks what a behaviour or the main
 * thread can see of them after a counted number of frames. Injected input and messages from
 * another thread wait for the next Frames() call, so those tests check the state on either side of
 * it. The other tests compare results directly after the call. Settings shared by the whole
 * process, such as the log echo and the assets folder, are put back inside the test that changes
 * them.
 */
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SendMessage.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class ServicesTest : public EngineTest {};

// Counts the frames in which its own Update sees the key go down and sees it held, so one press
// held for three frames gives 1 and 3.
struct KeyWatcher : MonoBehaviour {
  int downs = 0, helds = 0;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::RightArrow)) ++downs;
    if (Input::GetKey(KeyCode::RightArrow)) ++helds;
  }
};

TEST_F(ServicesTest, KeyDownHoldsForOneFrameOnlyAndEachPressCounts) {
  auto* w = GameObject::Create("keys")->AddComponent<KeyWatcher>();
  // The watcher gets a frame to start before the key is injected, so the counts below begin with a
  // running Update.
  Frames(1);
  Input::InjectKey(KeyCode::RightArrow, true);
  Frames(3);
  EXPECT_EQ(w->downs, 1);
  EXPECT_EQ(w->helds, 3);
  Input::InjectKey(KeyCode::RightArrow, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
  // Pressed and released between two frames: still one press.
  Input::InjectKey(KeyCode::RightArrow, true);
  Input::InjectKey(KeyCode::RightArrow, false);
  Frames(1);
  // The key is already up when the frame runs, so the press must be remembered apart from the held
  // state: downs goes from 1 to 2.
  EXPECT_EQ(w->downs, 2);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::RightArrow));
}

TEST_F(ServicesTest, MouseAndTouchesAreSeenForTheirFrame) {
  Input::InjectMousePosition({10, 20});
  Input::InjectMouseButton(0, true);
  Input::InjectTouch(7, {5, 5}, TouchPhase::Began);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::InjectMouseButton(0, false);
  // An ended touch stays in the list for one more frame with phase Ended, which keeps index 0
  // valid below; the frame after that drops it.
  Input::InjectTouch(7, {5, 5}, TouchPhase::Ended);
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ServicesTest, SendMessageFromAnotherThreadArrivesOnTheMainThreadNextFrame) {
  struct Receiver : MonoBehaviour {
    std::vector<std::string> got;
    std::thread::id thread;
    void Awake() override {
      RegisterMessage("JXPlatformProxyCallback", [this](const std::string& text) {
        got.push_back(text);
        thread = std::this_thread::get_id();
      });
    }
  };
  auto* r = GameObject::Create("Proxy")->AddComponent<Receiver>();
  std::thread sender([] {
    for (int i = 0; i < 100; ++i) UnitySendMessage("Proxy", "JXPlatformProxyCallback", ("dialog," + std::to_string(i)).c_str());
    UnitySendMessage("Nobody", "JXPlatformProxyCallback", "x");
  });
  // Joining first means all 101 messages have been sent before the check that none has arrived, so
  // delivery cannot have happened inside the call.
  sender.join();
  EXPECT_TRUE(r->got.empty());
  // The message to "Nobody" has no receiver and is logged. The echo is off for that frame, yet
  // Debug::Contains still finds the entry.
  Debug::SetEcho(false);
  Frames(1);
  Debug::SetEcho(true);
  ASSERT_EQ(r->got.size(), 100u);
  EXPECT_EQ(r->got.front(), "dialog,0");
  EXPECT_EQ(r->got.back(), "dialog,99");
  EXPECT_EQ(r->thread, std::this_thread::get_id());
  EXPECT_TRUE(Debug::Contains("Nobody"));
}

TEST_F(ServicesTest, RandomRangesAndSeededRepeats) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 10));
  Random::InitState(42);
  // The same seed must give the same 50 numbers in the same order.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
  bool seen[3] = {};
  for (int i = 0; i < 1000; ++i) {
    // The integer range leaves out its upper end, so v is -1, 0 or 1 and v + 1 indexes seen from 0
    // to 2. The float range below may reach its upper end.
    int v = Random::Range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    seen[v + 1] = true;
    float f = Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
  // This span is 4294967295, too wide for an int, so the width cannot be worked out in signed
  // 32-bit arithmetic.
  int big = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(big, INT32_MAX);
}

TEST_F(ServicesTest, TextAssetsLoadFromTheAssetsFolderAndPathsCannotLeaveIt) {
  // The assets folder sits inside the data folder, so secret.txt is a real file just one level
  // above the root. A refusal below is then not merely a missing file.
  auto root = dataDir_ / "assets";
  std::filesystem::create_directories(root / "Texts");
  std::ofstream(root / "Texts" / "hello.txt") << "hi";
  std::ofstream(dataDir_ / "secret.txt") << "no";
  // The link's own path lies inside the root and only its target is outside, so comparing path
  // text would not be enough.
  std::filesystem::create_symlink(dataDir_ / "secret.txt", root / "Texts" / "link.txt");
  Resources::SetAssetsFolder(root);
  ASSERT_TRUE(Resources::LoadText("Texts/hello").has_value());
  EXPECT_EQ(Resources::LoadText("Texts/hello")->text, "hi");
  Debug::SetEcho(false);
  for (const char* bad : {"../secret", "Texts/../../secret", "/etc/passwd", "Texts/link", "", "Texts\\hello"})
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
  Debug::SetEcho(true);
  EXPECT_FALSE(Resources::LoadText("Texts/missing").has_value());
  Resources::SetAssetsFolder({});
}

TEST_F(ServicesTest, SystemLanguageFromTheLocale) {
  struct Case {
    const char* locale;
    SystemLanguage lang;
  };
  // The region or script picks the Chinese variant, and a bare "zh" stays general. Encodings and
  // modifiers such as ".UTF-8" and "@euro" do not count.
  const Case cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},                     {"en_US.UTF-8", SystemLanguage::English},
      {"C", SystemLanguage::English},                      {"de_DE@euro", SystemLanguage::German},
      {"ja_JP", SystemLanguage::Japanese},                 {"xx_YY", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.lang) << c.locale;
  // The numeric values are pinned, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(SystemLanguage::Chinese), 6);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
}

TEST_F(ServicesTest, ButtonsPassTheirObjectAndOnlyClickWhenTheyCan) {
  GameObject* go = GameObject::Create("PlayButton");
  go->transform()->SetPosition({100, 100, 0});
  go->AddComponent<ui::Image>()->size = {50, 20};
  auto* button = go->AddComponent<ui::Button>();
  std::vector<std::string> clicked;
  button->AddListener([&](GameObject* g) { clicked.push_back(g->name()); });
  // The point is 10 and 5 away from the button's position, within half of its 50 by 20 size.
  EXPECT_EQ(ui::EventSystem::Click({110, 105}), button);
  EXPECT_EQ(ui::EventSystem::Click({200, 200}), nullptr);  // outside every button
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  go->SetActive(false);
  EXPECT_FALSE(button->Click());
  // One entry means the miss, the disabled button and the inactive object never reached the
  // listener.
  EXPECT_EQ(clicked, (std::vector<std::string>{"PlayButton"}));
}

TEST_F(ServicesTest, AudioStateWithoutADevice) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.resize(44100 / 2);  // half a second
  auto* src = GameObject::Create("music")->AddComponent<AudioSource>();
  src->clip = clip;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // These frames outlast the clip, so playback must end by itself.
  Frames(31);
  EXPECT_FALSE(src->isPlaying());
  src->loop = true;
  src->Play();
  Frames(60);
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(ServicesTest, MainCameraIsTheEnabledOneTaggedSo) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject::Create("other")->AddComponent<Camera>();
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_EQ(Camera::main(), cam);  // kept
  // Retagged, it is main no more, and becomes main again with the tag back.
  go->SetTag("Untagged");
  // The camera on "other" is enabled but untagged, and it is not used as a fallback.
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* second = GameObject::Create("Second Camera");
  auto* cam2 = second->AddComponent<Camera>();
  second->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), cam2);
  go->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), cam2);  // the kept one still qualifies
  second->SetTag("Other");
  EXPECT_EQ(Camera::main(), cam);
  second->SetTag("MainCamera");
  cam->SetEnabled(false);
  // Both cameras carry the tag here, so disabling the kept one hands the role to the other.
  EXPECT_EQ(Camera::main(), cam2);
  cam2->SetEnabled(false);
  cam->SetEnabled(true);
  EXPECT_EQ(Camera::main(), cam);
  cam->orthographicSize = 5;
  // With a half height of 5, a point 5 above the centre lands on the top edge: 640 + 5 / 5 * 640 =
  // 1280. Its x of 0 is the middle, 720 / 2 = 360.
  Vector2 p = cam->WorldToScreenPoint({0, 5, 0}, 720, 1280);
  EXPECT_FLOAT_EQ(p.x, 360);
  EXPECT_FLOAT_EQ(p.y, 1280);
}

}  // namespace
