// Work that repeats in every frame of a round allocates nothing once it has run: reports to the
// game centre and their completions, triggers (a fresh animator's first ones too), log lines,
// score popups, pattern markers (a pattern longer than any before too), the first effects of each
// kind, the prewarm's tiles, the pool's queues at their working size and trimming the path behind.
// A binary of its own, as it replaces operator new to count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "game/content/ContentNames.h"
#include "game/content/LookAnimation.h"
#include "game/round/BossSequence.h"
#include "game/round/Chest.h"
#include "game/round/ChestSpawner.h"
#include "game/round/EnemySpawner.h"
#include "game/round/Monster.h"
#include "game/round/Player.h"
#include "game/round/RowData.h"
#include "game/data/CharacterRoster.h"
#include "game/round/RingQueue.h"
#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/ObjectPool.h"
#include "game/round/StageBuilder.h"
#include "game/round/Tile.h"
#include "game/round/TileCrumbler.h"
#include "game/data/ThemeResources.h"
#include "game/ui/UiScene.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Social.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/os/Device.h"
#include "platform/os/Files.h"
#include "platform/os/MainQueue.h"
#include "platform/tween/TweenKit.h"
#include "platform/ads/AdsRuntime.h"

// The replaced operators pair malloc with free; GCC cannot see that through the inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
thread_local bool t_counting = false;
thread_local long long t_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (t_counting) ++t_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace game;
using testing_support::EngineTest;
using testing_support::GameSceneTest;

// How many allocations `f` makes on this thread.
template <class F> long long AllocationsOf(F&& f) {
  t_allocations = 0;
  t_counting = true;
  f();
  t_counting = false;
  return t_allocations;
}

// How many instance ids `f` takes: what every object made after it sees.
template <class F> int IdsTakenBy(F&& f) {
  const int before = engine::Object::ReserveInstanceIds(1);
  f();
  return engine::Object::ReserveInstanceIds(1) - before - 1;
}

class EngineAllocationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Social::Reload();
  }
  void TearDown() override {
    engine::Social::Reload();
    EngineTest::TearDown();
  }
  // Runs the posted work only: no timer is due so long ago (the store's save timer stays put).
  static void RunPosted() { os::MainQueue::Main().Pump(os::MainQueue::Clock::time_point{}); }
};

struct Completed {
  int calls = 0;
  bool last = false;
};

TEST_F(EngineAllocationTest, ReportsAndTheirCompletionsAllocateNothingOnceTheHistoryIsFull) {
  Completed done;
  auto note = [&done](bool ok) {
    ++done.calls;
    done.last = ok;
  };
  // Two frames' worth: the queue hands over its two lists in turn.
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < 150; ++i) {
      engine::Social::ReportScore(100 + 150 * frame + i, "best", note);
      engine::Social::ReportProgress("ach", 10, note);
    }
    RunPosted();
  }
  ASSERT_EQ(done.calls, 600);

  done = {};
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 20; ++i) {
      engine::Social::ReportScore(50, "best", note);
      engine::Social::ReportProgress("ach", 5, note);
    }
    RunPosted();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(done.calls, 40);
  EXPECT_TRUE(done.last);
  EXPECT_EQ(engine::Social::scoreReports().back().value, 50);
  EXPECT_EQ(engine::Social::BestScore("best"), 399) << "a lower score leaves the best";
}

// A new best is written a second later through the store's timer: once a save has run, the
// next ones allocate nothing and the file holds the latest.
TEST_F(EngineAllocationTest, SavingANewBestAllocatesNothingOnceASaveHasRun) {
  auto aSecondLater = [] {
    os::MainQueue::Main().Pump(os::MainQueue::Clock::now() + std::chrono::seconds(2));
  };
  const std::string achievement = "tapclimb.monsters.1", board = "best_score";
  for (int i = 0; i < 300; ++i) {  // the report histories at their size
    engine::Social::ReportProgress(achievement, 12.5, nullptr);
    engine::Social::ReportScore(10, board, nullptr);
  }
  aSecondLater();
  const std::optional<std::string> first = os::ReadFile(engine::Social::FilePath());
  ASSERT_TRUE(first);
  std::int64_t score = 10;
  long long allocations = 0;
  for (int save = 0; save < 3; ++save) {
    allocations += AllocationsOf([&] {
      engine::Social::ReportScore(++score, board, nullptr);
      engine::Social::ReportProgress(achievement, 12.5 + static_cast<double>(score), nullptr);
      RunPosted();
      aSecondLater();
    });
  }
  EXPECT_EQ(allocations, 0);
  const std::optional<std::string> text = os::ReadFile(engine::Social::FilePath());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"best_score\": 13"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"tapclimb.monsters.1\": 25.5"), std::string::npos) << *text;
  engine::Social::Reload();
  EXPECT_EQ(engine::Social::BestScore("best_score"), 13) << "what the next start reads";
}

// The progress history has its room from sign-in: the reports of the first kills allocate
// nothing while it fills, and it keeps what was reported in order.
TEST_F(EngineAllocationTest, TheProgressHistoryFillsWithoutAllocatingAfterSignIn) {
  engine::Social::Authenticate(nullptr);
  const std::vector<std::string> ids = {"tapclimb.monsters.1", "tapclimb.monsters.2", "tapclimb.specials.1"};
  for (const std::string& id : ids) engine::Social::ReportProgress(id, 1, nullptr);  // stored once
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 250; ++i) engine::Social::ReportProgress(ids[i % 3], 2 + i * 0.25, nullptr);
  });
  EXPECT_EQ(allocations, 0);
  const auto& reports = engine::Social::progressReports();
  ASSERT_EQ(reports.size(), 253u);
  EXPECT_EQ(reports[3].achievementId, ids[0]);
  EXPECT_EQ(reports.back().achievementId, ids[249 % 3]);
  EXPECT_DOUBLE_EQ(reports.back().percent, 2 + 249 * 0.25);
  EXPECT_DOUBLE_EQ(engine::Social::Progress(ids[0]), 2 + 249 * 0.25);
}

TEST_F(EngineAllocationTest, ACompletionMayReportAgainAndEachRunsOnceInOrder) {
  std::string order;
  engine::Social::ReportScore(1, "best", [&order](bool) {
    order += 'a';
    engine::Social::ReportProgress("ach", 1, [&order](bool ok) { order += ok ? 'c' : 'x'; });
  });
  engine::Social::ReportProgress("ach", 1, [&order](bool) { order += 'b'; });
  RunPosted();
  EXPECT_EQ(order, "ab") << "a report made in a completion completes later, never inside";
  RunPosted();
  RunPosted();
  EXPECT_EQ(order, "abc");
}

// After sign-in a round's first reports allocate nothing: the first best of a leaderboard, the
// first progress of each achievement, their completions and the first banner (built at sign-in,
// taking when shown the ids a fresh one takes). The file keeps its entries in order.
TEST_F(EngineAllocationTest, TheFirstReportsAfterSignInAllocateNothing) {
  auto shownTexts = [] {
    std::vector<std::string> out;
    for (engine::ui::Text* t : engine::FindObjectsOfType<engine::ui::Text>()) out.push_back(t->text);
    return out;
  };
  const int freshIds = IdsTakenBy([] { engine::Social::ReportProgress("fresh", 100, nullptr); });
  engine::Social::Reload();
  engine::Social::Authenticate(nullptr);
  RunPosted();
  EXPECT_TRUE(shownTexts().empty()) << "built hidden";

  Completed done;
  auto note = [&done](bool ok) {
    ++done.calls;
    done.last = ok;
  };
  const std::string board = "best_score";
  const std::vector<std::string> ids = {"tapclimb.specials.1", "tapclimb.monsters.1", "tapclimb.characters.5"};
  int bannerIds = 0;
  const long long allocations = AllocationsOf([&] {
    engine::Social::ReportScore(42, board, note);
    for (const std::string& id : ids) engine::Social::ReportProgress(id, 40, note);
    bannerIds = IdsTakenBy([&] { engine::Social::ReportProgress(ids[1], 100, note); });
    RunPosted();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(done.calls, 5);
  EXPECT_TRUE(done.last);
  EXPECT_EQ(bannerIds, freshIds);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Achievement completed", "tapclimb.monsters.1"}));
  EXPECT_EQ(engine::Social::BestScore(board), 42);
  EXPECT_DOUBLE_EQ(engine::Social::Progress(ids[0]), 40);
  EXPECT_DOUBLE_EQ(engine::Social::Progress(ids[1]), 100);

  engine::Social::Flush();
  const std::optional<std::string> text = os::ReadFile(engine::Social::FilePath());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n \"achievements\": {\n  \"tapclimb.characters.5\": 40.0,\n  \"tapclimb.monsters.1\": 100.0,\n"
            "  \"tapclimb.specials.1\": 40.0\n },\n \"format\": \"tapclimb-social\",\n"
            " \"leaderboards\": {\n  \"best_score\": 42\n },\n \"version\": 1\n}\n");
  Frames(160);
  EXPECT_FALSE(engine::Social::bannerShown());
}

// A round's first kill sets counters the store did not hold yet: the first keys of a session
// take entries made at load, allocate nothing, and are stored as before (a new key set to the
// default of its kind is kept too).
TEST_F(EngineAllocationTest, TheFirstKeysASessionSetsAllocateNothingAndAreStoredAsBefore) {
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  engine::PlayerPrefs::SetInt("player.level", 1);  // loaded, and its writer started by a change
  const std::string monsters = "player.monsters_defeated_in_total", specials = "player.specials", best = "best";
  EXPECT_EQ(AllocationsOf([&] {
              engine::PlayerPrefs::SetInt(monsters, 1);
              engine::PlayerPrefs::SetInt(specials, 0);
              engine::PlayerPrefs::SetFloat(best, 2.5f);
              engine::PlayerPrefs::SetInt(monsters, 2);
            }),
            0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(monsters), 2);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(specials));
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(best), 2.5f);
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(monsters), 2) << "what the next start reads";
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(specials));
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(best), 2.5f);

  // A save once one has run (the store's timer saves a changed counter every few seconds)
  // serialises into kept room, and the file holds the latest.
  engine::PlayerPrefs::SetString("player.name", "a name with spaces\tand a tab");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  bool saved = false;
  EXPECT_EQ(AllocationsOf([&] {
              engine::PlayerPrefs::SetInt(monsters, 3);
              saved = engine::PlayerPrefs::Save();
            }),
            0);
  EXPECT_TRUE(saved);
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(monsters), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetString("player.name"), "a name with spaces\tand a tab");
  engine::PlayerPrefs::DeleteAll();
}

// The preferred languages are read on every label's refresh: the list is read again only when
// the variables it comes from change.
TEST(LanguageAllocationTest, TheLanguagesAreReadAgainOnlyWhenTheirVariablesChange) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"LANGUAGE", {}}, {"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
  for (Saved& v : saved)
    if (const char* now = std::getenv(v.name)) v.value = now;
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "de_AT.UTF-8", 1);
  ::setenv("LANGUAGE", "pt_BR:en", 1);
  const std::vector<std::string> expected = {"pt-BR", "en"};
  EXPECT_EQ(os::Device::PreferredLanguages(), expected);
  bool same = true;
  EXPECT_EQ(AllocationsOf([&] {
              for (int i = 0; i < 10; ++i) same = same && os::Device::PreferredLanguages() == expected;
            }),
            0);
  EXPECT_TRUE(same);
  ::setenv("LANGUAGE", "zh_TW", 1);
  EXPECT_EQ(os::Device::PreferredLanguages(), (std::vector<std::string>{"zh-TW"}));
  ::unsetenv("LANGUAGE");
  EXPECT_EQ(os::Device::PreferredLanguages(), (std::vector<std::string>{"de-AT"}));
  ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
  EXPECT_EQ(os::Device::PreferredLanguages(), (std::vector<std::string>{"fr-CA"})) << "the locale's variables count";
  for (const Saved& v : saved) {
    if (v.value) ::setenv(v.name, v.value->c_str(), 1);
    else ::unsetenv(v.name);
  }
}

// A screen's first tweens take slots made with the manager, and each still plays to its end.
TEST_F(EngineAllocationTest, TheFirstTweensOfABusyScreenAllocateNothing) {
  std::vector<engine::Transform*> targets;
  for (int i = 0; i < 41; ++i) targets.push_back(engine::GameObject::Create("Target")->transform());
  tween::DOScale(targets[0], {2, 2, 2}, 0.1f);  // the manager made
  const long long allocations = AllocationsOf([&] {
    for (int i = 1; i < 41; ++i) tween::DOScale(targets[i], {1.0f + i, 1, 1}, 0.1f + 0.01f * i);
  });
  EXPECT_EQ(allocations, 0);
  Frames(60);
  EXPECT_FLOAT_EQ(targets[0]->localScale().x, 2);
  for (int i = 1; i < 41; ++i) EXPECT_FLOAT_EQ(targets[i]->localScale().x, 1.0f + i) << i;
}

// The slots made with the manager hold a busy round's tweens; once the pool has grown past
// them, tweens ending together still hand their slots back without allocating.
TEST_F(EngineAllocationTest, TweensPastTheFirstSlotsEndWithoutAllocating) {
  std::vector<engine::Transform*> targets;
  for (int i = 0; i < 400; ++i) targets.push_back(engine::GameObject::Create("Target")->transform());
  Frames(1);  // the engine's first frame
  tween::DOScale(targets[0], {2, 2, 2}, 0.1f);  // the manager made
  const long long first = AllocationsOf([&] {
    for (int i = 1; i < 200; ++i) tween::DOScale(targets[i], {2, 2, 2}, 0.1f);
  });
  EXPECT_EQ(first, 0);
  for (int i = 200; i < 400; ++i) tween::DOScale(targets[i], {3, 3, 3}, 0.1f);
  const long long ending = AllocationsOf([&] { Frames(20); });
  EXPECT_EQ(ending, 0);
  EXPECT_FLOAT_EQ(targets[199]->localScale().x, 2);
  EXPECT_FLOAT_EQ(targets[399]->localScale().x, 3);
}

class Ticker : public engine::MonoBehaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Behaviours switched off in a frame, and behaviours destroyed in one, are noted in room taken
// before: the frame allocates nothing and runs the ones left on.
TEST_F(EngineAllocationTest, SwitchingBehavioursAndDestroyingObjectsInAFrameAllocatesNothing) {
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 300; ++i) tickers.push_back(engine::GameObject::Create("Ticker")->AddComponent<Ticker>());
  std::vector<Ticker*> doomed;
  for (int i = 0; i < 40; ++i) doomed.push_back(engine::GameObject::Create("Doomed")->AddComponent<Ticker>());
  Frames(2);
  const engine::Ref<Ticker> lastDoomed(doomed.back());
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 60; ++i) tickers[static_cast<size_t>(i)]->SetEnabled(false);
    for (Ticker* t : doomed) engine::Destroy(t);
    Frames(1);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(tickers[0]->updates, 2) << "switched off";
  EXPECT_EQ(tickers[60]->updates, 3);
  EXPECT_FALSE(lastDoomed) << "destroyed at the frame's end";
}

// Whole objects destroyed in a frame hand back their slots (each object's and its transform's)
// in room the slot table made as it grew: the frame's end frees them without allocating.
TEST_F(EngineAllocationTest, DestroyingBareObjectsInAFrameAllocatesNothingInTheFlush) {
  std::vector<engine::GameObject*> doomed;
  for (int i = 0; i < 40; ++i) doomed.push_back(engine::GameObject::Create("Bare"));
  Frames(1);
  const engine::Ref<engine::GameObject> first(doomed.front()), last(doomed.back());
  const size_t before = engine::Engine::Current().objects().size();
  const long long allocations = AllocationsOf([&] {
    for (engine::GameObject* go : doomed) engine::Destroy(go);
    Frames(1);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_FALSE(first);
  EXPECT_FALSE(last);
  EXPECT_EQ(engine::Engine::Current().objects().size(), before - 40);
}

// Actions falling due run in the order they were scheduled, in room taken when they were.
TEST_F(EngineAllocationTest, AdActionsFallingDueRunInOrderWithoutAllocating) {
  std::string ran;
  ads::AdsRuntime& ads = ads::AdsRuntime::Get();
  Frames(1);
  for (char c : std::string("abc")) ads.After(0, [&ran, c] { ran += c; });
  ads.After(10, [&ran] { ran += 'z'; });
  ran.reserve(8);
  const long long allocations = AllocationsOf([&] { Frames(1); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(ran, "abc");
}

TEST_F(EngineAllocationTest, ATriggerSetAgainAllocatesNothingAndReadsAsBefore) {
  auto* anim = engine::GameObject::Create("Look")->AddComponent<engine::Animator>();
  const std::string attack = "Attack";
  anim->SetTrigger(attack);
  ASSERT_TRUE(anim->ConsumeTrigger(attack));
  bool consumed = false, setAfterConsume = true, setAfterReset = true;
  const long long allocations = AllocationsOf([&] {
    anim->SetTrigger(attack);
    setAfterConsume = anim->IsTriggerSet(attack);
    consumed = anim->ConsumeTrigger(attack);
    setAfterConsume = setAfterConsume && anim->IsTriggerSet(attack);
    anim->SetTrigger(attack);
    anim->ResetTrigger(attack);
    setAfterReset = anim->IsTriggerSet(attack) || anim->ConsumeTrigger(attack);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(consumed);
  EXPECT_FALSE(setAfterConsume) << "consumed once";
  EXPECT_FALSE(setAfterReset);
  EXPECT_FALSE(anim->ConsumeTrigger("Hit")) << "never set";
}

// A look's first trigger is set in play (a tile's fall): a fresh animator takes its first
// parameters without allocating. A trigger, a boolean, an integer and a float of one name are
// four parameters, and more than a look has still read back.
TEST_F(EngineAllocationTest, AFreshAnimatorsFirstParametersAllocateNothingAndKeepTheirKinds) {
  auto* anim = engine::GameObject::Create("Look")->AddComponent<engine::Animator>();
  const std::string fall = "Fall";
  const long long allocations = AllocationsOf([&] {
    anim->SetTrigger(fall);
    anim->SetBool(fall, true);
    anim->SetInteger(fall, INT_MIN);
    anim->SetFloat(fall, 0.1f);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(anim->IsTriggerSet(fall));
  EXPECT_TRUE(anim->ConsumeTrigger(fall));
  EXPECT_FALSE(anim->IsTriggerSet(fall));
  EXPECT_TRUE(anim->GetBool(fall)) << "consuming the trigger leaves the boolean";
  EXPECT_EQ(anim->GetInteger(fall), INT_MIN);
  EXPECT_EQ(anim->GetFloat(fall), 0.1f);

  for (int i = 0; i < 8; ++i) anim->SetInteger("count" + std::to_string(i), i * 3);
  anim->SetInteger("count1", INT_MAX);
  anim->SetBool(fall, false);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(anim->GetInteger("count" + std::to_string(i)), i == 1 ? INT_MAX : i * 3) << i;
  EXPECT_FALSE(anim->GetBool(fall));
  EXPECT_EQ(anim->GetInteger(fall), INT_MIN);
  EXPECT_FALSE(anim->GetBool("count2")) << "an integer is no boolean";
  EXPECT_EQ(anim->GetFloat("never"), 0.0f);
  EXPECT_FALSE(anim->ConsumeTrigger("never"));
}

TEST_F(EngineAllocationTest, LogLinesAllocateNothingOnceTheLogIsAtItsSizeAndTheLatestAreKept) {
  engine::Debug::ClearCaptured();
  auto line = [](int i) { return "a line of the game's own diary #" + std::to_string(100000 + i); };
  for (int i = 0; i < 10000; ++i) engine::Debug::Log(line(i));
  const std::string later = line(10000);
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 3000; ++i) engine::Debug::Log(later);
  });
  EXPECT_EQ(allocations, 0);
  const auto kept = engine::Debug::Captured();
  ASSERT_EQ(kept.size(), 8000u) << "the oldest half goes when the log is full";
  EXPECT_EQ(kept.front().text, line(5000));
  EXPECT_EQ(kept[4999].text, line(9999));
  EXPECT_EQ(kept.back().text, later);
  EXPECT_TRUE(engine::Debug::Contains("#109999"));
  EXPECT_FALSE(engine::Debug::Contains("#104999"));
  engine::Debug::ClearCaptured();
}

// A long run's log reaches its bound in room taken with its first line: the lines of play
// (some 45 characters each) allocate nothing on the way, and each reads back as logged.
TEST_F(EngineAllocationTest, ALogGrowingToItsBoundAllocatesNothingAfterItsFirstLine) {
  engine::Debug::ClearCaptured();
  engine::Debug::Log("the first line");
  char line[64];
  const long long allocations = AllocationsOf([&] {
    for (int i = 1; i < 9999; ++i) {
      const int n = std::snprintf(line, sizeof line, "TaskProgress: task 1010 +1, counter %d", 100000 + i);
      engine::Debug::Log(std::string_view(line, static_cast<size_t>(n)));
    }
  });
  EXPECT_EQ(allocations, 0);
  const auto kept = engine::Debug::Captured();
  ASSERT_EQ(kept.size(), 9999u);
  EXPECT_EQ(kept.front().text, "the first line");
  EXPECT_EQ(kept[1].text, "TaskProgress: task 1010 +1, counter 100001");
  EXPECT_EQ(kept.back().text, "TaskProgress: task 1010 +1, counter 109998");
  engine::Debug::ClearCaptured();
}

// The banner of a completed achievement is kept once it has gone by: the next one shows it
// again with its own text, taking the ids a fresh one takes, and allocates nothing.
TEST_F(EngineAllocationTest, TheNextAchievementBannerIsTheKeptOneShownAgain) {
  auto shownTexts = [] {
    std::vector<std::string> out;
    for (engine::ui::Text* t : engine::FindObjectsOfType<engine::ui::Text>()) out.push_back(t->text);
    return out;
  };
  const std::string first = "first", second = "second", third = "third";
  engine::Social::ReportProgress(second, 50, nullptr);  // under way, as the game's are before they complete
  engine::Social::ReportProgress(third, 50, nullptr);
  const int freshIds = IdsTakenBy([&] { engine::Social::ReportProgress(first, 100, nullptr); });
  ASSERT_TRUE(engine::Social::bannerShown());
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Achievement completed", "first"}));
  Frames(160);
  ASSERT_FALSE(engine::Social::bannerShown());
  EXPECT_TRUE(shownTexts().empty()) << "gone by";

  int reusedIds = 0;
  const long long allocations =
      AllocationsOf([&] { reusedIds = IdsTakenBy([&] { engine::Social::ReportProgress(second, 100, nullptr); }); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(reusedIds, freshIds);
  ASSERT_TRUE(engine::Social::bannerShown());
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Achievement completed", "second"}));
  Frames(60);
  EXPECT_EQ(IdsTakenBy([&] { engine::Social::ReportProgress(third, 100, nullptr); }), freshIds)
      << "one completing while the banner shows takes its place";
  Frames(1);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Achievement completed", "third"}));
  Frames(144);
  EXPECT_TRUE(engine::Social::bannerShown()) << "its full time from the last completion";
  Frames(10);
  EXPECT_FALSE(engine::Social::bannerShown());
  EXPECT_TRUE(shownTexts().empty());
}

// A special monster's sequence takes the room the last one left: its first pattern allocates
// nothing, and is a pattern of its own.
TEST_F(EngineAllocationTest, TheNextSpecialSequenceDrawsItsFirstPatternInTheRoomTheLastOneLeft) {
  auto sequence = [] {
    engine::GameObject* go = engine::GameObject::Create("Special");
    auto* monster = go->AddComponent<game::Monster>();
    monster->Hits = 3;
    auto* seq = go->AddComponent<game::BossSequence>();
    seq->Monster = monster;
    return seq;
  };
  game::BossSequence* first = sequence();
  first->NewPattern();
  ASSERT_TRUE(first->Pattern);
  engine::DestroyImmediate(first->gameObject());

  game::BossSequence* second = sequence();
  const long long allocations = AllocationsOf([&] { second->NewPattern(); });
  EXPECT_EQ(allocations, 0);
  ASSERT_TRUE(second->Pattern);
  EXPECT_GE(second->Pattern->size(), 5u);
  EXPECT_LE(second->Pattern->size(), 7u);
  EXPECT_EQ(second->Progress, 0);
}

// Even the first sequence of a session draws its first pattern in room taken at its start.
TEST_F(EngineAllocationTest, ASequencesFirstPatternIsDrawnInRoomTakenAtItsStart) {
  engine::GameObject* go = engine::GameObject::Create("Special");
  auto* monster = go->AddComponent<game::Monster>();
  monster->Hits = 3;
  auto* seq = go->AddComponent<game::BossSequence>();
  seq->Monster = monster;
  Frames(1);
  const long long allocations = AllocationsOf([&] { seq->NewPattern(); });
  EXPECT_EQ(allocations, 0);
  ASSERT_TRUE(seq->Pattern);
  EXPECT_GE(seq->Pattern->size(), 5u);
  EXPECT_LE(seq->Pattern->size(), 7u);
}

// A fresh look's first fall fades every renderer of it; a look of a few renderers allocates
// nothing for it, a larger one makes its list once.
TEST_F(EngineAllocationTest, AFreshLookFadesAllItsPartsAndAFewPartsAllocateNothing) {
  const std::string fall(content::kFallTrigger);
  for (const int parts : {1, 4, 6}) {
    SCOPED_TRACE(parts);
    engine::GameObject* root = engine::GameObject::Create("Look");
    auto* anim = root->AddComponent<engine::Animator>();
    root->AddComponent<content::LookAnimation>()->settings.falls = true;
    std::vector<engine::SpriteRenderer*> renderers;
    for (int i = 0; i < parts; ++i) {
      engine::GameObject* child =
          engine::GameObject::Create(i == 0 ? std::string(content::kBodyPartName) : "Part", root->transform());
      renderers.push_back(child->AddComponent<engine::SpriteRenderer>());
    }
    anim->SetTrigger(fall);  // the trigger's entry made
    anim->ResetTrigger(fall);
    Frames(2);
    const long long allocations = AllocationsOf([&] {
      anim->SetTrigger(fall);
      Frames(30);
    });
    EXPECT_EQ(allocations, parts <= 4 ? 0 : 1);
    for (engine::SpriteRenderer* r : renderers) EXPECT_LT(r->color.a, 1) << "faded";
    root->GetComponent<content::LookAnimation>()->Restore();
    for (engine::SpriteRenderer* r : renderers) EXPECT_FLOAT_EQ(r->color.a, 1) << "as built again";
  }
}

class HudAllocationTest : public GameSceneTest {
 protected:
  GameHud& hud() { return *GameHud::Instance(); }
};

TEST_F(HudAllocationTest, AScorePopupShownAgainIsAFreshOneThatAllocatesNothing) {
  StartMonsterRound();
  engine::Transform* panel = hud().Panel->transform();
  const int freshIds = IdsTakenBy([&] { hud().ShowScorePopup(3); });
  engine::GameObject* first = panel->GetChild(panel->childCount() - 1)->gameObject();
  Frames(60 * 3 + 2);  // floated, faded and gone
  ASSERT_FALSE(first->activeSelf());

  int reusedIds = 0;
  const long long allocations = AllocationsOf([&] { reusedIds = IdsTakenBy([&] { hud().ShowScorePopup(1); }); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(reusedIds, freshIds) << "later objects keep the ids they always had";
  engine::GameObject* again = panel->GetChild(panel->childCount() - 1)->gameObject();
  EXPECT_EQ(again, first) << "the same popup, used again";
  EXPECT_TRUE(again->activeInHierarchy());
  auto* text = again->GetComponent<engine::ui::Text>();
  EXPECT_EQ(text->text, "1");
  EXPECT_FLOAT_EQ(text->color.a, 1) << "not left faded";
  Frames(60 * 3 + 2);
  EXPECT_FALSE(again->activeSelf());
}

// The special tip shows its two texts, read with the markers' room at load, without allocating.
TEST_F(HudAllocationTest, TheSpecialTipsTextsAreShownWithoutAllocating) {
  StartMonsterRound();
  Frames(5);
  ASSERT_TRUE(hud().SpecialTip);
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  ASSERT_NE(texts, nullptr);
  const std::string first = texts->Get(GameHud::kFirstTipKey), second = texts->Get(GameHud::kSecondTipKey);
  ASSERT_NE(first, second);
  hud().ShowSpecialTip();
  std::string shownFirst;
  shownFirst.reserve(first.size() + 64);
  EXPECT_EQ(AllocationsOf([&] {
              Frames(62);  // a second in
              shownFirst.assign(hud().SpecialTip->text);
              Frames(121);  // two more
            }),
            0);
  EXPECT_EQ(shownFirst, first);
  EXPECT_EQ(hud().SpecialTip->text, second);
}

// A burst of kills shows many popups at once on the panel, in room it took at load.
TEST_F(HudAllocationTest, ABurstOfScorePopupsAllocatesNothing) {
  StartMonsterRound();
  engine::Transform* panel = hud().Panel->transform();
  const int before = panel->childCount();
  EXPECT_EQ(AllocationsOf([&] {
              for (int i = 0; i < 16; ++i) hud().ShowScorePopup(i + 1);
            }),
            0);
  ASSERT_EQ(panel->childCount(), before + 16);
  EXPECT_EQ(panel->GetChild(panel->childCount() - 1)->GetComponent<engine::ui::Text>()->text, "16");
}

TEST_F(HudAllocationTest, PatternMarkersShownAgainStartAsFreshOnesAndAllocateNothing) {
  StartMonsterRound();
  engine::Transform* holder = hud().MarkerHolder;
  const std::vector<bool> pattern = {true, false, true, true};
  int freshIds = 0;
  const engine::Prefab& right = *hud().MarkerPrefabs[1];
  EXPECT_EQ(AllocationsOf([&] { freshIds = IdsTakenBy([&] { hud().ShowSequenceMarkers(pattern); }); }), 0)
      << "the first pattern's markers were built ahead";
  ASSERT_EQ(holder->childCount(), 4);
  EXPECT_LT(holder->GetChild(0)->gameObject()->GetInstanceID(), 0);
  auto idsOf = [](const engine::Prefab& prefab) {
    engine::GameObject* probe = engine::Instantiate(prefab);
    const int ids = ObjectPool::IdsOf(*probe);
    engine::DestroyImmediate(probe);
    return ids;
  };
  const int markerIds = idsOf(right);
  EXPECT_EQ(freshIds, 3 * markerIds + idsOf(*hud().MarkerPrefabs[0])) << "as fresh builds: three right ones, one left";
  EXPECT_EQ(AllocationsOf([&] {
              hud().MarkSequenceProgress(1);
              hud().MarkSequenceProgress(2);
            }),
            0)
      << "fresh markers marked";
  Frames(1);
  ASSERT_FLOAT_EQ(holder->GetChild(0)->GetComponent<engine::ui::Image>()->color.a, 0.3f);
  hud().ClearSequenceMarkers();
  EXPECT_EQ(holder->childCount(), 0);

  int reusedIds = 0;
  const long long allocations = AllocationsOf([&] { reusedIds = IdsTakenBy([&] { hud().ShowSequenceMarkers(pattern); }); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(reusedIds, freshIds);
  ASSERT_EQ(holder->childCount(), 4);
  float lastX = -1e9f;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* m = holder->GetChild(i)->gameObject();
    SCOPED_TRACE(i);
    EXPECT_TRUE(m->activeInHierarchy());
    EXPECT_FALSE(m->GetComponent<engine::Animator>()->GetBool(GameHud::kMarkerDone)) << "waiting again";
    EXPECT_FLOAT_EQ(m->GetComponent<engine::ui::Image>()->color.a, 1);
    EXPECT_GT(m->transform()->localPosition().x, lastX) << "a row, left to right";
    lastX = m->transform()->localPosition().x;
  }
  // The pattern's sides as shown: the right marker's look on the first, the left's on the second.
  EXPECT_NE(holder->GetChild(0)->GetComponent<engine::ui::Image>()->sprite,
            holder->GetChild(1)->GetComponent<engine::ui::Image>()->sprite);
  EXPECT_EQ(holder->GetChild(0)->GetComponent<engine::ui::Image>()->sprite,
            holder->GetChild(2)->GetComponent<engine::ui::Image>()->sprite);

  // The longest pattern, all of one side: longer than any shown before, and still built ahead.
  const std::vector<bool> longest(GameHud::kMostMarkers, true);
  int longestIds = 0;
  EXPECT_EQ(AllocationsOf([&] { longestIds = IdsTakenBy([&] { hud().ShowSequenceMarkers(longest); }); }), 0);
  EXPECT_EQ(longestIds, static_cast<int>(GameHud::kMostMarkers) * markerIds);
  ASSERT_EQ(holder->childCount(), static_cast<int>(GameHud::kMostMarkers));
  for (int i = 0; i < holder->childCount(); ++i) {
    EXPECT_TRUE(holder->GetChild(i)->gameObject()->activeInHierarchy()) << i;
    EXPECT_FLOAT_EQ(holder->GetChild(i)->GetComponent<engine::ui::Image>()->color.a, 1) << i;
  }
}

// The effects a round plays are built before it, out of sight: the first of each kind played is
// one of those, allocates nothing, and takes the ids a fresh build takes, so that every object
// made later keeps the id (and the look) it always had.
TEST_F(HudAllocationTest, TheFirstEffectOfEachKindIsBuiltAheadAndTakesTheIdsOfAFreshOne) {
  StartMonsterRound();
  const ThemeResources& theme = *ThemeResources::Instance();
  auto load = [](std::string_view name) { return engine::Resources::LoadPrefab(std::string(name)); };
  ObjectPool& pool = *GameManager::Instance()->Pool;
  for (const engine::Prefab* prefab :
       {theme.LeftDeathEffect, theme.RightDeathEffect, theme.HitEffect, load(content::kHitEffectLeft),
        load(content::kHitEffectRight), load(content::kHeavyEffectLeft), load(content::kHeavyEffectRight),
        load(kScorePopupPrefab)}) {
    ASSERT_NE(prefab, nullptr);
    SCOPED_TRACE(prefab->path);
    engine::GameObject* probe = engine::Instantiate(*prefab);
    const int freshIds = ObjectPool::IdsOf(*probe);
    engine::Destroy(probe);
    engine::GameObject* fx = nullptr;
    int ids = 0;
    const long long allocations = AllocationsOf(
        [&] { ids = IdsTakenBy([&] { fx = pool.PlayEffect(*prefab, {1, 2, 0}, engine::Quaternion{}, 0.5f); }); });
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(ids, freshIds);
    EXPECT_LT(fx->GetInstanceID(), 0) << "built ahead, aside";
    EXPECT_TRUE(fx->activeInHierarchy());
    EXPECT_EQ(fx->transform()->position().x, 1);
  }
  Frames(40);  // played out and hidden again
}

// A quick run of taps hangs its hit effects under the player in room taken at the player's start.
TEST_F(HudAllocationTest, HitEffectsOfAQuickRunOfTapsHangUnderThePlayerWithoutAllocating) {
  StartMonsterRound();
  Frames(2);
  Player* player = CharacterRoster::Instance()->Player;
  ASSERT_NE(player, nullptr);
  RowData* row = GameManager::Instance()->Stage->PeekNextRow();
  ASSERT_NE(row, nullptr);
  const int children = player->transform()->childCount();
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 20; ++i) player->PlayAttack(i % 2 ? Direction::Left : Direction::Right, row, false);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(player->transform()->childCount(), children + 20);
  Frames(60 * 3 + 2);  // played out and handed back
}

// Side decorations are built ahead too: where no trimmed one is left, a spare stands in for the
// fresh build (its ids taken, its theme's look, placed as the build is); a trimmed one takes no
// ids. A theme chosen since drops both and builds its own spares.
TEST_F(HudAllocationTest, ASideDecorationBuiltAheadStandsInForAFreshBuildOfItsTheme) {
  StartMonsterRound();
  ObjectPool& pool = *GameManager::Instance()->Pool;
  ASSERT_NE(pool.DecorationPrefab, nullptr);
  auto spriteOf = [](engine::GameObject* deco) {
    auto* r = deco->GetComponentInChildren<engine::SpriteRenderer>(true);
    return r ? r->sprite.get() : nullptr;
  };
  auto probe = [&](int& ids) {
    engine::GameObject* fresh = engine::Instantiate(*pool.DecorationPrefab);
    ids = ObjectPool::IdsOf(*fresh);
    const auto* sprite = spriteOf(fresh);
    engine::DestroyImmediate(fresh);
    return sprite;
  };
  int freshIds = 0;
  const auto* oldSprite = probe(freshIds);
  while (pool.GetDecoration() != nullptr) continue;  // none trimmed
  engine::GameObject* spare = nullptr;
  int ids = 0;
  const long long allocations = AllocationsOf([&] { ids = IdsTakenBy([&] { spare = pool.SpareDecoration({3, 4, 0}); }); });
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(ids, freshIds);
  EXPECT_LT(spare->GetInstanceID(), 0) << "built ahead, aside";
  EXPECT_TRUE(spare->activeInHierarchy());
  EXPECT_EQ(spare->transform()->position().x, 3);
  EXPECT_EQ(spare->transform()->position().y, 4);
  EXPECT_EQ(spriteOf(spare), oldSprite);

  pool.ReturnDecoration(spare);
  engine::GameObject* trimmed = nullptr;
  EXPECT_EQ(IdsTakenBy([&] { trimmed = pool.GetDecoration(); }), 0);
  EXPECT_EQ(trimmed, spare);
  pool.ReturnDecoration(trimmed);

  stats().SetTheme(1);
  stats().ResolveTheme();
  GameRound::ApplyTheme();
  EXPECT_EQ(pool.GetDecoration(), nullptr) << "the old theme's trimmed ones are dropped";
  const auto* newSprite = probe(freshIds);
  ASSERT_NE(newSprite, oldSprite);
  EXPECT_EQ(IdsTakenBy([&] { spare = pool.SpareDecoration({0, 0, 0}); }), freshIds);
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spriteOf(spare), newSprite);
}

// The spares a round took are built again, aside, when the next round's stage is set: each
// round finds the whole stock, and builds no side decoration in its frames.
TEST_F(HudAllocationTest, TheNextRoundFindsAsManySpareDecorationsAsTheFirst) {
  StartMonsterRound();
  ObjectPool& pool = *gm().Pool;
  while (pool.GetDecoration() != nullptr) continue;  // none trimmed
  auto takeAll = [&] {
    std::vector<engine::GameObject*> taken;
    while (engine::GameObject* spare = pool.SpareDecoration({0, 0, 0})) taken.push_back(spare);
    return taken;
  };
  const std::vector<engine::GameObject*> first = takeAll();
  ASSERT_GE(first.size(), 100u) << "as many as a long round holds at once";
  for (engine::GameObject* d : first) d->transform()->SetParent(stage().StageRoot, true);  // as a round places them
  round().ResetStage();
  const std::vector<engine::GameObject*> again = takeAll();
  EXPECT_GE(again.size(), first.size()) << "the whole stock, with those the first round's stage took";
  for (engine::GameObject* d : again) EXPECT_LT(d->GetInstanceID(), 0) << "built aside";
}

// The pool's first tiles are built ahead, aside, each with both looks: the first round's frames
// take them one at a time, as many ids as a fresh build with its looks, and allocate nothing.
// Tiles kept for a theme left behind are dropped, and a fresh build stands in.
TEST_F(HudAllocationTest, TilesBuiltAheadStandInForFreshBuildsWithBothLooksOfTheirTheme) {
  StartRound();  // the prewarm is over: what it built ahead is all handed out
  ObjectPool& pool = *gm().Pool;
  const engine::Prefab& prefab = *stage().TilePrefab;
  int aside = 0;
  engine::Engine::Current().ForEachObject([&](const engine::GameObject& go) {
    aside += go.GetComponent<Tile>() && go.GetInstanceID() < 0;
  });
  EXPECT_EQ(aside, StageBuilder::kPrewarmTiles + ObjectPool::kStandInTiles)
      << "the prewarm's tiles, and those that stand in for the path's fresh builds, were built ahead";
  EXPECT_EQ(pool.SpareTile(ThemeResources::Instance()->Generation), nullptr);

  auto freshIds = [&] {
    engine::GameObject* fresh = engine::Instantiate(prefab);
    fresh->GetComponent<Tile>()->BuildBothLooks();
    const int ids = ObjectPool::IdsOf(*fresh);
    engine::DestroyImmediate(fresh);
    return ids;
  };
  const int ids = freshIds();
  pool.PrebuildTiles(prefab, 2);
  const int generation = ThemeResources::Instance()->Generation;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* spare = nullptr;
    int taken = 0;
    EXPECT_EQ(AllocationsOf([&] { taken = IdsTakenBy([&] { spare = pool.SpareTile(generation); }); }), 0);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(taken, ids);
    EXPECT_LT(spare->GetInstanceID(), 0);
    EXPECT_TRUE(spare->activeInHierarchy());
    EXPECT_EQ(spare->transform()->position().x, 0);
    const Tile* t = spare->GetComponent<Tile>();
    EXPECT_TRUE(t->HasBothLooks(generation));
    EXPECT_EQ(t->ShownParity(), -1);
    EXPECT_FALSE(t->Looks[0]->gameObject()->activeSelf());
    EXPECT_FALSE(t->Looks[1]->gameObject()->activeSelf());
    pool.ReturnTile(spare);
  }
  EXPECT_EQ(pool.SpareTile(generation), nullptr) << "no more than were asked for";

  pool.PrebuildTiles(prefab, 2);
  stats().SetTheme(1);
  stats().ResolveTheme();
  GameRound::ApplyTheme();
  ASSERT_NE(ThemeResources::Instance()->Generation, generation);
  EXPECT_EQ(IdsTakenBy([&] { EXPECT_EQ(pool.SpareTile(ThemeResources::Instance()->Generation), nullptr); }), 0)
      << "both of the old theme dropped, taking no ids";
  pool.PrebuildTiles(prefab, 1);
  engine::GameObject* spare = pool.SpareTile(ThemeResources::Instance()->Generation);
  ASSERT_NE(spare, nullptr);
  EXPECT_TRUE(spare->GetComponent<Tile>()->HasBothLooks(ThemeResources::Instance()->Generation));
}

// Where the pool has no tile left, a tile built ahead stands in for the fresh build: it takes the
// ids of the build and of the look it shows, counts as having that look only, and takes the other
// look's ids when it first shows that one, as its build would then. A theme loaded since drops
// them (taking no ids) and the next frame builds them with the new looks.
TEST_F(HudAllocationTest, AStandInTileTakesTheIdsOfAFreshBuildAndEachLookWhenFirstShown) {
  StartRound();
  ObjectPool& pool = *gm().Pool;
  const engine::Prefab& prefab = *stage().TilePrefab;
  const int generation = ThemeResources::Instance()->Generation;
  engine::GameObject* fresh = nullptr;
  const int freshIds = IdsTakenBy([&] { fresh = engine::Instantiate(prefab); });
  Tile* freshTile = fresh->GetComponent<Tile>();
  const int lookIds[2] = {IdsTakenBy([&] { freshTile->SetParity(0); }), IdsTakenBy([&] { freshTile->SetParity(1); })};
  engine::DestroyImmediate(fresh);
  ASSERT_GT(lookIds[0], 0);
  ASSERT_GT(lookIds[1], 0);

  for (int parity = 0; parity < 2; ++parity) {
    SCOPED_TRACE(parity);
    engine::GameObject* obj = nullptr;
    int taken = 0;
    EXPECT_EQ(AllocationsOf([&] { taken = IdsTakenBy([&] { obj = pool.StandInTile(parity, generation); }); }), 0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(taken, freshIds + lookIds[parity]);
    EXPECT_LT(obj->GetInstanceID(), 0) << "built aside";
    EXPECT_TRUE(obj->activeSelf());
    Tile* tile = obj->GetComponent<Tile>();
    EXPECT_FALSE(tile->HasBothLooks(generation)) << "as a fresh build with one look";
    EXPECT_EQ(IdsTakenBy([&] { tile->SetParity(parity); }), 0);
    EXPECT_EQ(tile->ShownParity(), parity);
    EXPECT_EQ(IdsTakenBy([&] { tile->SetParity(1 - parity); }), lookIds[1 - parity]);
    EXPECT_EQ(tile->ShownParity(), 1 - parity);
    EXPECT_TRUE(tile->HasBothLooks(generation));
    EXPECT_EQ(IdsTakenBy([&] { tile->SetParity(parity); }), 0) << "paid once";
    engine::DestroyImmediate(obj);
  }

  stats().SetTheme(1);
  stats().ResolveTheme();
  GameRound::ApplyTheme();
  const int now = ThemeResources::Instance()->Generation;
  ASSERT_NE(now, generation);
  EXPECT_EQ(IdsTakenBy([&] { EXPECT_EQ(pool.StandInTile(0, now), nullptr); }), 0);
  Frames(1);
  engine::GameObject* obj = pool.StandInTile(1, now);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->GetComponent<Tile>()->LooksGeneration, now);
}

// With the pool emptied, the path's next rows are built of tiles that stand in for fresh builds:
// no engine object is made.
TEST_F(HudAllocationTest, RowsBuiltWithThePoolEmptyMakeNoObject) {
  StartRound();
  ObjectPool& pool = *gm().Pool;
  while (engine::GameObject* t = pool.GetTile()) engine::Destroy(t);
  Frames(1);
  const size_t objects = engine::Engine::Current().objects().size(), rows = stage().Rows.size();
  for (int i = 0; i < 20; ++i) stage().BuildRow(stage().StageRoot, gm().Direction, true, false);
  EXPECT_EQ(engine::Engine::Current().objects().size(), objects);
  EXPECT_EQ(stage().Rows.size(), rows + 20);
}

// The monsters the spawner builds ahead get the looks of both ordinary types, aside and hidden:
// a monster's first placement, and a reward turning it to the other type, then allocate nothing,
// take the ids that fresh looks take and show what they show.
TEST_F(HudAllocationTest, APooledMonstersFirstLooksAreBuiltAheadAndTakeTheIdsOfFreshOnes) {
  Frames(30);  // the spawner's prewarm
  using Parts = std::vector<std::pair<std::string, int>>;  // each shown renderer's object and order
  auto parts = [](const Monster* m) {
    Parts out;
    for (engine::SpriteRenderer* r : m->Visual->GetComponentsInChildren<engine::SpriteRenderer>(false))
      out.emplace_back(r->gameObject()->name(), r->sortingOrder);
    return out;
  };
  auto* fresh = engine::Instantiate(*gm().Enemies->MonsterPrefab)->GetComponent<Monster>();
  const int freshRightIds = IdsTakenBy([&] { fresh->SetType(Right); });
  const Parts freshRight = parts(fresh);
  const int freshLeftIds = IdsTakenBy([&] { fresh->SetType(Left); });
  const Parts freshLeft = parts(fresh);
  ASSERT_FALSE(freshRight.empty());

  ASSERT_GT(gm().Pool->Monsters.size(), 0u);
  auto* pooled = gm().Pool->GetMonster()->GetComponent<Monster>();
  for (const auto& look : {pooled->Looks[0], pooled->Looks[1]}) {
    ASSERT_TRUE(look.root);
    EXPECT_LT(look.root->gameObject()->GetInstanceID(), 0) << "built aside";
    EXPECT_FALSE(look.root->gameObject()->activeSelf());
  }
  int rightIds = 0, leftIds = 0;
  EXPECT_EQ(AllocationsOf([&] { rightIds = IdsTakenBy([&] { pooled->SetType(Right); }); }), 0);
  EXPECT_EQ(rightIds, freshRightIds);
  EXPECT_EQ(parts(pooled), freshRight);
  EXPECT_EQ(AllocationsOf([&] { leftIds = IdsTakenBy([&] { pooled->SetType(Left); }); }), 0) << "turned by a reward";
  EXPECT_EQ(leftIds, freshLeftIds);
  EXPECT_EQ(parts(pooled), freshLeft);
  EXPECT_EQ(pooled->get_Anim(), pooled->Looks[1].anim.get());
  Frames(2);
  EXPECT_TRUE(pooled->Looks[1].root->gameObject()->activeInHierarchy());
  EXPECT_FALSE(pooled->Looks[0].root->gameObject()->activeSelf());
}

// Parking tiles up to the pool's working size makes them children of the holder in room taken
// at the first frame.
TEST_F(HudAllocationTest, ParkingTilesUpToThePoolsWorkingSizeAllocatesNothing) {
  StartRound();
  ObjectPool& pool = *gm().Pool;
  std::vector<engine::GameObject*> tiles;
  while (pool.Tiles.size() + tiles.size() < 400) tiles.push_back(engine::Instantiate(*stage().TilePrefab));
  EXPECT_EQ(AllocationsOf([&] {
    for (engine::GameObject* t : tiles) pool.ReturnTile(t);
  }), 0);
  EXPECT_EQ(tiles.back()->transform()->parent(), pool.TileHolder.get());
}

// The crumbler's returns of fallen tiles start as the first round goes: the coroutine pool holds
// the room of a fall's two seconds of them and a burst from the scene's load (other coroutines
// of the loaded scene may hold some of it).
TEST_F(HudAllocationTest, TheCrumblersReturnsRunInRoomTakenAtLoad) {
  TileCrumbler& crumbler = *gm().Crumbler;
  std::vector<engine::IEnumerator> running(static_cast<size_t>(2.0f / crumbler.Interval) + 8);
  const long long allocations = AllocationsOf([&] {
    for (auto& r : running) r = crumbler.ReturnAfter({}, 2.0f);
  });
  EXPECT_EQ(allocations, 0);
}

// The first chest of each reward kept in a round is kept in room taken at load, and is the one
// the next chest of that reward shows.
TEST_F(HudAllocationTest, TheFirstChestKeptOfEachRewardAllocatesNothing) {
  StartRound();
  ChestSpawner& chests = *gm().Chests;
  Tile* tile = stage().Rows.back();
  std::vector<engine::Ref<Chest>> first(chests.RewardPrefabs.size());
  for (int i = 0; i < 400; ++i) {
    Chest* c = chests.SpawnChest(tile)->Chest.get();
    auto& slot = first[static_cast<size_t>(c->Reward)];
    if (!slot) slot = c;
    else engine::DestroyImmediate(c->gameObject());
  }
  for (size_t reward = 0; reward < first.size(); ++reward) {
    SCOPED_TRACE(reward);
    if (!first[reward] || !chests.RewardPrefabs[reward]) continue;  // never drawn, or not kept
    EXPECT_EQ(AllocationsOf([&] { chests.Keep(first[reward].get()); }), 0);
    EXPECT_FALSE(first[reward]->gameObject()->activeSelf());
    Chest* again = nullptr;
    for (int i = 0; i < 400 && !(again && again->Reward == static_cast<int>(reward)); ++i) {
      if (again) engine::DestroyImmediate(again->gameObject());
      again = chests.SpawnChest(tile)->Chest.get();
    }
    EXPECT_EQ(again, first[reward].get());
  }
}

// A keyed label first shown in a round (the start hint, in the round's first frame) writes its
// text in the room it took at load: the frame allocates nothing and shows the table's text.
class LabelAllocationTest : public GameSceneTest, public testing::WithParamInterface<engine::SystemLanguage> {
 protected:
  void BeforeLaunch() override { engine::Application::OverrideSystemLanguage(GetParam()); }
  void TearDown() override {
    GameSceneTest::TearDown();
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
  }
};

TEST_P(LabelAllocationTest, ARoundsStartHintIsShownInRoomTakenAtLoad) {
  const bool chinese = GetParam() == engine::SystemLanguage::ChineseSimplified;
  ASSERT_EQ(jx::LocalizedText::Instance()->get_LoadedLanguage(),
            chinese ? jx::LocalizedText::kChineseLanguage : jx::LocalizedText::kDefaultLanguage);
  Frames(30);
  auto* hint = dynamic_cast<engine::ui::Text*>(GameHud::Instance()->TintB.get());
  ASSERT_NE(hint, nullptr);
  ASSERT_FALSE(hint->gameObject()->activeInHierarchy()) << "not shown before the round";
  round().StartRound();
  EXPECT_EQ(AllocationsOf([&] { Frames(1); }), 0);
  EXPECT_TRUE(hint->gameObject()->activeInHierarchy());
  EXPECT_EQ(hint->text, chinese ? "点击左边或右边开始" : "Tap left or right to start");
  if (chinese) {
    EXPECT_EQ(hint->font, kChineseFont);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelAllocationTest,
                         testing::Values(engine::SystemLanguage::English, engine::SystemLanguage::ChineseSimplified),
                         [](const auto& language) {
                           return language.param == engine::SystemLanguage::English ? "English" : "Chinese";
                         });

// The first chest of each reward with a look is built ahead, aside: placing it allocates
// nothing and takes the ids a fresh build takes.
TEST_F(HudAllocationTest, TheFirstChestOfEachRewardIsBuiltAheadAndTakesTheIdsOfAFreshOne) {
  StartMonsterRound();  // no chest placed yet
  ChestSpawner& chests = *gm().Chests;
  Tile* tile = stage().Rows.back();
  std::vector<bool> seen(chests.RewardPrefabs.size());
  for (int i = 0; i < 400; ++i) {
    int ids = 0;
    RowData* row = nullptr;
    const long long allocations = AllocationsOf([&] { ids = IdsTakenBy([&] { row = chests.SpawnChest(tile); }); });
    const auto reward = static_cast<size_t>(row->Chest->Reward);
    if (seen[reward] || !chests.RewardPrefabs[reward]) {
      engine::DestroyImmediate(row->gameObject());
      continue;
    }
    seen[reward] = true;
    SCOPED_TRACE(reward);
    engine::GameObject* fresh = engine::Instantiate(*chests.ChestPrefab);
    engine::Instantiate(*chests.RewardPrefabs[reward], fresh->transform());
    EXPECT_EQ(ids, ObjectPool::IdsOf(*fresh));
    engine::DestroyImmediate(fresh);
    EXPECT_EQ(allocations, 0);
    EXPECT_LT(row->GetInstanceID(), 0) << "built aside";
    EXPECT_TRUE(row->gameObject()->activeInHierarchy());
    EXPECT_EQ(row->Chest->Hits, 1);
    EXPECT_EQ(row->transform()->parent(), chests.Holder.get());
  }
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 2);
}

// As many chests of one reward as the path can hold at once, none opened yet, are all built ahead.
TEST_F(HudAllocationTest, FourChestsOfOneRewardOnThePathAtOnceAreAllBuiltAhead) {
  StartMonsterRound();
  ChestSpawner& chests = *gm().Chests;
  Tile* tile = stage().Rows.back();
  std::vector<std::vector<RowData*>> placed(chests.RewardPrefabs.size());
  for (int i = 0; i < 2000; ++i) {
    RowData* row = chests.SpawnChest(tile);
    auto& same = placed[static_cast<size_t>(row->Chest->Reward)];
    if (same.size() < 4) same.push_back(row);
    else engine::DestroyImmediate(row->gameObject());
  }
  for (size_t reward = 0; reward < placed.size(); ++reward) {
    if (!chests.RewardPrefabs[reward] || placed[reward].empty()) continue;
    SCOPED_TRACE(reward);
    EXPECT_EQ(placed[reward].size(), 4u);
    for (RowData* row : placed[reward]) EXPECT_LT(row->GetInstanceID(), 0) << "built aside";
  }
}

class PathAllocationTest : public GameSceneTest {
 protected:
  // Every block and decoration off to the left but the ones at `kept`, moved far to the right.
  template <class List> void KeepOnly(List& list, std::initializer_list<size_t> kept) {
    for (size_t i : kept) {
      engine::Transform* t = list[i]->transform();
      if (t->childCount() > 0) t = t->GetChild(0);  // a block is placed by its first tile
      t->SetPosition({100000, 0, 0});
    }
  }
};

// Trimming the path behind parks what scrolled off to the left and keeps the rest in order;
// once the pool has held as many, it allocates nothing.
TEST_F(PathAllocationTest, TrimmingBlocksAndDecorationsKeepsTheRestInOrderAndAllocatesNothing) {
  auto& blocks = stage().Blocks;
  auto& decorations = stage().Decorations;
  gm().Camera->SetTarget(nullptr);
  engine::Camera::main()->transform()->SetPosition({1000, 0, -10});
  auto fill = [&] {
    while (blocks.size() < 10) stage().BuildChunk(gm().Direction);
    while (decorations.size() < 10) {
      engine::GameObject* d = gm().Pool->GetDecoration();
      if (!d) d = engine::GameObject::Create("Decoration", stage().StageRoot);
      else d->transform()->SetParent(stage().StageRoot, false);
      d->transform()->SetPosition({0, 0, 0});
      decorations.push_back(d);
    }
  };
  auto trim = [&] {
    stage().TrimBlocks();
    stage().TrimDecorations();
  };
  fill();
  trim();  // the pool's room for ten of each
  ASSERT_TRUE(blocks.empty());
  ASSERT_TRUE(decorations.empty());

  fill();
  KeepOnly(blocks, {2, 7});
  KeepOnly(decorations, {0, 5, 9});
  const std::vector<engine::GameObject*> keptBlocks = {blocks[2], blocks[7]};
  const std::vector<engine::GameObject*> keptDecorations = {decorations[0], decorations[5], decorations[9]};
  EXPECT_EQ(AllocationsOf(trim), 0);
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(decorations.size(), 3u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(blocks[i].get(), keptBlocks[i]) << i;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(decorations[i].get(), keptDecorations[i]) << i;
  EXPECT_EQ(gm().Pool->Blocks.size(), 8u);
  EXPECT_EQ(gm().Pool->DecorationObjects.size(), 7u);
  for (const auto& b : gm().Pool->Blocks) EXPECT_FALSE(b->activeSelf());
}

// A round's first trim of the path behind lists each block's children in room taken at load.
TEST_F(PathAllocationTest, TheFirstTrimOfBlocksAllocatesNothing) {
  StartRound();
  auto& blocks = stage().Blocks;
  while (blocks.size() < 10) stage().BuildChunk(gm().Direction);
  gm().Camera->SetTarget(nullptr);
  engine::Camera::main()->transform()->SetPosition({1000, 0, -10});
  const size_t pooled = gm().Pool->Blocks.size();
  EXPECT_EQ(AllocationsOf([&] { stage().TrimBlocks(); }), 0);
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(gm().Pool->Blocks.size(), pooled + 10);
}

}  // namespace

namespace {

TEST(PoolQueueTest, CyclingAtASteadySizeAllocatesNothingAndKeepsFirstInFirstOut) {
  RingQueue<int> q;
  int next = 0, expected = 0;
  // Grown while wrapped around: the order survives the move into the larger ring.
  for (int i = 0; i < 10; ++i) q.push_back(next++);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(q.front(), expected++);
    q.pop_front();
  }
  for (int i = 0; i < 40; ++i) q.push_back(next++);
  ASSERT_EQ(q.size(), 43u);
  for (size_t i = 0; i < q.size(); ++i) ASSERT_EQ(q[i], expected + static_cast<int>(i));
  int walked = expected;
  for (int v : q) EXPECT_EQ(v, walked++);
  EXPECT_EQ(q.back(), next - 1);
  const long long allocations = AllocationsOf([&] {
    for (int i = 0; i < 1000; ++i) {
      q.push_back(next++);
      EXPECT_EQ(q.front(), expected++);
      q.pop_front();
    }
  });
  EXPECT_EQ(allocations, 0);
  q.pop_back();
  EXPECT_EQ(q.back(), next - 2);
  q.clear();
  EXPECT_TRUE(q.empty());
}

// Taking one out of turn keeps the others in order, across the ring's end too, and leaves the
// queue to go on as before.
TEST(PoolQueueTest, TakingOutOfTurnKeepsTheOrderAcrossTheEnd) {
  RingQueue<std::string> q;  // a type whose slots left are emptied
  for (int i = 0; i < 16; ++i) q.push_back(std::to_string(i));
  for (int i = 0; i < 14; ++i) q.pop_front();
  for (int i = 16; i < 22; ++i) q.push_back(std::to_string(i));  // 14, 15 at the end, 16..21 from the start
  EXPECT_EQ(q.Take(3), "17");
  EXPECT_EQ(q.Take(0), "14");
  EXPECT_EQ(q.Take(1), "16");
  const std::vector<std::string> expected = {"15", "18", "19", "20", "21"};
  ASSERT_EQ(q.size(), expected.size());
  for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i], expected[i]);
  q.push_back("22");
  EXPECT_EQ(q.back(), "22");
  EXPECT_EQ(q.Take(q.size() - 1), "22");
  EXPECT_EQ(q.front(), "15");
}

// Room taken ahead, while wrapped around, keeps the order; filling it up then allocates nothing.
TEST(PoolQueueTest, RoomReservedAheadTakesTheWorkingSizeWithoutAllocating) {
  RingQueue<int> q;
  for (int i = 0; i < 16; ++i) q.push_back(i);
  for (int i = 0; i < 10; ++i) q.pop_front();
  for (int i = 16; i < 20; ++i) q.push_back(i);  // wrapped: 10..19
  q.reserve(200);
  EXPECT_EQ(AllocationsOf([&] { q.reserve(100); }), 0) << "room enough already";
  EXPECT_EQ(AllocationsOf([&] {
              for (int i = 20; i < 266; ++i) q.push_back(i);  // 256: the room of 200, to a power of two
            }),
            0);
  ASSERT_EQ(q.size(), 256u);
  for (size_t i = 0; i < q.size(); ++i) ASSERT_EQ(q[i], 10 + static_cast<int>(i));
  EXPECT_NE(AllocationsOf([&] { q.push_back(266); }), 0) << "past the room it still grows";
  EXPECT_EQ(q.back(), 266);
  EXPECT_EQ(q.front(), 10);
}

}  // namespace
