/*
 * Checks the local store of scores and achievement progress: what it keeps, how it is written to
 * social.json, and the banner and screens that show it. Social is static, so the fixture reloads
 * it around each test and NewProcess() imitates a new run that has to read the file again. The
 * store is read on first use after a reload, which lets tests replace or remove the file in
 * between. Completion callbacks wait for the next frame, while stored values and shown texts can
 * be read straight after the call.
 */
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/engine/Social.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SocialTest : public EngineTest {
 protected:
  // The base class goes first so that the data folder is set up before the store is reloaded;
  // TearDown reverses the order.
  void SetUp() override {
    EngineTest::SetUp();
    Social::Reload();
  }
  void TearDown() override {
    Social::Reload();
    EngineTest::TearDown();
  }
  // Tests call this without Flush(), so a report still waiting to be written must reach the file
  // on the way.
  void NewProcess() {
    Restart();
    Social::Reload();
  }
  // Looks at the top level of the data folder only, by the ".damaged-" part of the name.
  int DamagedFiles() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir_))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
    return n;
  }
  // Needs the whole text to match, so "60" would not find "60%".
  static bool TextShown(const std::string& text) {
    for (ui::Text* t : FindObjectsOfType<ui::Text>())
      if (t->text == text) return true;
    return false;
  }
};

TEST_F(SocialTest, BestScoreAndProgressSurviveARestartAndNeverGoDown) {
  Social::ReportScore(500, "best", nullptr);
  Social::ReportScore(300, "best", nullptr);
  Social::ReportProgress("ach", 40, nullptr);
  Social::ReportProgress("ach", 20, nullptr);
  NewProcess();
  EXPECT_EQ(Social::BestScore("best"), 500);
  EXPECT_DOUBLE_EQ(Social::Progress("ach"), 40.0);
  // An id that was never reported gives no value, which differs from a score of 0.
  EXPECT_EQ(Social::BestScore("other"), std::nullopt);
  // This is above the 32-bit limit of 4294967295, so the score must stay 64-bit in memory, in the
  // file and when read back.
  Social::ReportScore(9000000000LL, "best", nullptr);
  NewProcess();
  EXPECT_EQ(Social::BestScore("best"), 9000000000LL);
  EXPECT_EQ(DamagedFiles(), 0);
}

// The file is the JSON library's own text with an indent of one, whatever the ids and numbers.
TEST_F(SocialTest, TheFileIsWrittenAsTheJsonLibraryWritesIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::int64_t> scores;
    std::map<std::string, double> progress;
  };
  // The numbers include one with no exact decimal form, a very small one and a negative zero; the
  // ids need quotes, backslashes and control characters escaped, or hold bytes beyond ASCII.
  const std::vector<Case> cases = {
      {"scores only", {{"best", 399}, {"big", 9000000000LL}, {"low", -5}}, {}},
      {"progress only", {}, {{"a", 100}, {"third", 100.0 / 3}, {"half", 0.5}, {"tiny", 1e-05}, {"zero", 0}, {"minus zero", -0.0}}},
      {"both", {{"tapclimb.best", 12}}, {{"tapclimb.monsters.1", 37.5}, {"tapclimb.rounds.1", 20}}},
      {"ids to escape", {{"quote\"d", 1}, {"back\\slash", 2}}, {{"tab\there", 3}, {"caf\xc3\xa9", 4}, {"del\x7f", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reload comes before the removal, so the next report finds no file and no values from the
    // case before.
    Social::Reload();
    std::filesystem::remove(Social::FilePath());
    for (const auto& [id, v] : c.scores) Social::ReportScore(v, id, nullptr);
    for (const auto& [id, v] : c.progress) Social::ReportProgress(id, v, nullptr);
    Social::Flush();
    // The library keeps object keys sorted, so the order of assignment here does not matter and
    // "achievements" comes first in the text.
    nlohmann::json j = {{"format", "tapclimb-social"}, {"version", 1}};
    // Made an object explicitly, so a case without scores still expects an empty object instead of
    // a missing key.
    j["leaderboards"] = nlohmann::json::object();
    for (const auto& [id, v] : c.scores) j["leaderboards"][id] = v;
    j["achievements"] = nlohmann::json::object();
    // The value is a double, so 100 is written as 100.0, unlike the integer scores.
    for (const auto& [id, v] : c.progress) j["achievements"][id] = v;
    const std::optional<std::string> text = os::ReadFile(Social::FilePath());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, j.dump(1) + "\n");
    NewProcess();
    for (const auto& [id, v] : c.scores) EXPECT_EQ(Social::BestScore(id), v) << id;
    // Compared exactly, so the written digits must restore the same double. Negative zero equals
    // zero here; its sign is covered by the text comparison above.
    for (const auto& [id, v] : c.progress) EXPECT_EQ(Social::Progress(id), v) << id;
  }
}

// The store follows the data folder when it moves in mid-session; the old folder keeps its changes.
TEST_F(SocialTest, AMovedDataFolderGetsItsOwnStore) {
  const std::filesystem::path first = dataDir_;
  const std::filesystem::path second = dataDir_ / "moved";
  Social::ReportProgress("ach", 40, nullptr);
  os::SetDataFolder(second);
  // 10 is below the 40 just reported, so it could not show up if both folders shared one store.
  Social::ReportProgress("ach", 10, nullptr);
  EXPECT_DOUBLE_EQ(Social::Progress("ach"), 10.0) << "a fresh store in the new folder";
  Social::Flush();
  EXPECT_TRUE(std::filesystem::exists(second / "social.json"));
  os::SetDataFolder(first);
  EXPECT_DOUBLE_EQ(Social::Progress("ach"), 40.0) << "the first folder kept its own";
  os::SetDataFolder(second);
  EXPECT_DOUBLE_EQ(Social::Progress("ach"), 10.0);
  // Back to the fixture's own folder before TearDown.
  os::SetDataFolder(first);
}

TEST_F(SocialTest, ADamagedFileIsSetAsideWithAWarningAndTheServiceStartsEmpty) {
  // After the cut text come a root that is not an object, another format name, a score given as a
  // string and a percentage above 100. One bad value condemns the whole file.
  const char* damaged[] = {
      "{\"format\": \"tapclimb-social\", \"version\": 1, \"leaderboards\": {\"best\": 5",  // cut short
      "[1, 2]",
      "{\"format\": \"other\", \"version\": 1}",
      "{\"format\": \"tapclimb-social\", \"version\": 1, \"leaderboards\": {\"best\": \"5\"}}",
      "{\"format\": \"tapclimb-social\", \"version\": 1, \"achievements\": {\"a\": 250}}",
  };
  int n = 0;
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    std::ofstream(Social::FilePath(), std::ios::binary) << text;
    NewProcess();
    // Clears the warning of the round before. The new one must come from the BestScore call below,
    // which is what reads the file.
    Debug::ClearCaptured();
    EXPECT_EQ(Social::BestScore("best"), std::nullopt);
    EXPECT_TRUE(Debug::Contains("damaged"));
    // One more file per round, so setting a file aside must not overwrite an earlier one.
    EXPECT_EQ(DamagedFiles(), ++n);
    EXPECT_FALSE(std::filesystem::exists(Social::FilePath()));
    Social::ReportScore(7, "best", nullptr);  // a fresh file
    NewProcess();
    EXPECT_EQ(Social::BestScore("best"), 7);
    std::filesystem::remove(Social::FilePath());
  }
}

TEST_F(SocialTest, AFileThatCannotBeReadIsNeverReplaced) {
  std::filesystem::create_directories(Social::FilePath());  // there, but not readable as a file
  std::ofstream(Social::FilePath() / "inside") << "kept";
  Social::ReportScore(12, "best", nullptr);
  EXPECT_TRUE(Debug::Contains("cannot read"));
  EXPECT_EQ(Social::BestScore("best"), 12);  // in memory for this run
  EXPECT_TRUE(std::filesystem::is_directory(Social::FilePath()));
  EXPECT_TRUE(std::filesystem::exists(Social::FilePath() / "inside"));
  // Unreadable is not the same as damaged: nothing is renamed.
  EXPECT_EQ(DamagedFiles(), 0);
}

TEST_F(SocialTest, CompletionsComeOnTheNextFrameNeverInsideTheCall) {
  std::vector<std::pair<std::string, bool>> got;
  auto note = [&](const char* what) { return [&got, what](bool ok) { got.emplace_back(what, ok); }; };
  Social::Authenticate(note("auth"));
  Social::ReportScore(1, "best", note("score"));
  Social::ReportScore(1, "", note("no board"));
  Social::ReportProgress("ach", 10, note("progress"));
  Social::ReportProgress("ach", std::nan(""), note("not a number"));
  // Failed calls wait for the frame as well, and then arrive in the order of the calls.
  EXPECT_TRUE(got.empty());
  Frames(1);
  const std::vector<std::pair<std::string, bool>> want = {
      {"auth", true}, {"score", true}, {"no board", false}, {"progress", true}, {"not a number", false}};
  EXPECT_EQ(got, want);
  EXPECT_DOUBLE_EQ(Social::Progress("ach"), 10.0);
}

TEST_F(SocialTest, TheBannerShowsOnceWhenAnAchievementCompletesAndOnlyWhenAsked) {
  Social::ShowDefaultAchievementCompletionBanner(false);
  Social::ReportProgress("quiet", 100, nullptr);
  EXPECT_FALSE(Social::bannerShown());
  Social::ShowDefaultAchievementCompletionBanner(true);
  Social::ReportProgress("loud", 99.5, nullptr);
  EXPECT_FALSE(Social::bannerShown());
  // Anything from 100 up completes it, so the step from 99.5 to 150 shows the banner and the later
  // 200 changes nothing.
  Social::ReportProgress("loud", 150, nullptr);
  EXPECT_TRUE(Social::bannerShown());
  EXPECT_TRUE(TextShown("loud"));
  Frames(160);  // it goes by itself
  EXPECT_FALSE(Social::bannerShown());
  Social::ReportProgress("loud", 200, nullptr);  // already complete
  EXPECT_FALSE(Social::bannerShown());
}

TEST_F(SocialTest, TheScreensListWhatIsStoredAndCloseOnEscapeOrAClick) {
  Social::ShowLeaderboardUI();
  EXPECT_TRUE(TextShown("No scores yet"));
  Social::CloseOverlay();
  // Lets the closed screen's texts go before the next one is opened.
  Frames(1);

  Social::ReportScore(4321, "best_score", nullptr);
  Social::ShowLeaderboardUI();
  EXPECT_TRUE(Social::overlayShown());
  EXPECT_TRUE(TextShown("4321"));
  EXPECT_TRUE(TextShown("best_score"));
  Input::InjectKey(KeyCode::Escape, true);
  Frames(1);
  Input::InjectKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_FALSE(Social::overlayShown());
  EXPECT_FALSE(TextShown("4321"));

  Social::ReportProgress("tapclimb.rounds.1", 60, nullptr);
  Social::ShowAchievementsUI();
  EXPECT_TRUE(TextShown("tapclimb.rounds.1"));
  EXPECT_TRUE(TextShown("60%"));
  // A click anywhere, on the card too, closes it and reaches nothing below.
  EXPECT_NE(ui::EventSystem::Click({360, 640}), nullptr);
  Frames(1);
  EXPECT_FALSE(Social::overlayShown());
}

TEST_F(SocialTest, TheReportHistoryKeepsTheLatestInOrder) {
  for (int i = 0; i < 300; ++i)
    Social::ReportProgress("achievement.with.a.long.id." + std::to_string(i), i % 100, nullptr);
  const auto& r = Social::progressReports();
  // 300 reports with room for 256 drop the first 300 - 256 = 44, so r[0] is report 44. r[60] is
  // report 104, whose percent is 104 % 100 = 4.
  ASSERT_EQ(r.size(), 256u);
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].achievementId, "achievement.with.a.long.id." + std::to_string(i + 44));
    EXPECT_EQ(r[i].percent, static_cast<double>((i + 44) % 100));
  }
}

}  // namespace
