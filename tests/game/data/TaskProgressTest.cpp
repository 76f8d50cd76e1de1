/*
 * Checks the level tasks: each of 300 levels has a task id and a target, and only progress on the
 * current level's task moves a single stored counter. TaskProgress holds the table and the rules,
 * while LocalStats holds the level and counter, so tests place the player through the latter and
 * then call the former. Gameplay order matters: a round start resets the counter unless the task
 * carries over, adds follow, and completing the level is a separate step. The last part loads
 * faulty tables from a temporary folder.
 */
#include "game/data/TaskProgress.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "game/data/LocalStats.h"
#include "platform/engine/Debug.h"

using game::LocalStats;
using game::TaskProgress;

namespace {

// The task ids that gameplay and the home screen count.
std::set<int> CountedIds() {
  // The ranges have gaps on purpose: 1021, 1053 to 1055 and 1057 are not counted, so a table row
  // using one of them could never be finished. A newly counted id has to be added here too.
  std::set<int> ids;
  for (int id = 1001; id <= 1020; ++id) ids.insert(id);
  for (int id = 1022; id <= 1052; ++id) ids.insert(id);
  ids.insert(1056);
  for (int id = 1058; id <= 1064; ++id) ids.insert(id);
  return ids;
}

class TaskProgressTest : public testing_support::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The table is loaded before anything asks for it. If this fails, the fatal assertion in SetUp
    // keeps the test body from running with null pointers.
    ASSERT_TRUE(TaskProgress::LoadTaskTable());
    tasks_ = TaskProgress::Instance();
    stats_ = LocalStats::Instance();
    ASSERT_TRUE(tasks_ && stats_);
  }
  void TearDown() override {
    TaskProgress::LoadTaskTable();  // the shipped table for whoever runs next in this process
    DataTest::TearDown();
  }
  // Sets level and counter directly, without the checks or resets of completing a level, so a test
  // can also create states that play wouldn't reach.
  void GoTo(int level, int counter = 0) {
    stats_->SetCurrentLevel(level);
    stats_->SetTaskCounter(counter);
  }
  // Levels count from 1 and rows from 0, so level 5 is row 4. The level must be 1 to 300: 0 would
  // turn into a huge unsigned index.
  static int IdOf(int level) { return TaskProgress::TaskTable()[static_cast<size_t>(level - 1)][0]; }
  static int TargetOf(int level) { return TaskProgress::TaskTable()[static_cast<size_t>(level - 1)][1]; }
  bool CarriesOver(int id) const {
    const auto& c = tasks_->CarryOverTasks;
    return std::find(c.begin(), c.end(), id) != c.end();
  }
  // The first level whose task does (or does not) carry over.
  int FirstLevel(bool carryOver) const {
    for (int level = 1; level <= TaskProgress::kLevelCount; ++level)
      if (CarriesOver(IdOf(level)) == carryOver) return level;
    // Returning level 1 after recording the failure keeps the caller's table index valid.
    ADD_FAILURE() << "no such level";
    return 1;
  }

  TaskProgress* tasks_ = nullptr;
  LocalStats* stats_ = nullptr;
};

TEST_F(TaskProgressTest, OnlyTheCurrentLevelsTaskIdMovesTheCounter) {
  GoTo(5);
  const int id = IdOf(5);
  engine::Debug::ClearCaptured();
  // Both ids differ from the level's own task, so they must neither move the counter nor write a
  // progress line.
  tasks_->Add(id + 1, 4);
  tasks_->Add(9999, 1);
  EXPECT_EQ(stats_->GetTaskCounter(), 0);
  EXPECT_FALSE(engine::Debug::Contains("TaskProgress: task"));
  tasks_->Add(id, 2);
  tasks_->Add(id, 3);
  EXPECT_EQ(stats_->GetTaskCounter(), 5);
  EXPECT_TRUE(engine::Debug::Contains("TaskProgress: task " + std::to_string(id) + " +3, counter 5"));
  // Not capped at the target, and a huge amount stops at the integer range.
  tasks_->Add(id, TargetOf(5) * 10);
  EXPECT_EQ(stats_->GetTaskCounter(), 5 + TargetOf(5) * 10);
  // The counter is already above 0, so adding INT_MAX would overflow without the stop.
  tasks_->Add(id, INT_MAX);
  EXPECT_EQ(stats_->GetTaskCounter(), INT_MAX);
}

TEST_F(TaskProgressTest, ReachingTheTargetLetsTheLevelBeCompleted) {
  GoTo(5);
  const int id = IdOf(5), target = TargetOf(5);
  // Stops one short of the target to show that completion starts exactly at it, not before.
  tasks_->Add(id, target - 1);
  EXPECT_FALSE(tasks_->IsCurrentTaskComplete());
  tasks_->Add(id, 1);
  EXPECT_TRUE(tasks_->IsCurrentTaskComplete());
  EXPECT_TRUE(engine::Debug::Contains("TaskProgress: counter " + std::to_string(target) + " of " +
                                      std::to_string(target) + " for task " + std::to_string(id)));
  EXPECT_EQ(stats_->GetCurrentLevel(), 5);  // completing is the caller's decision
  // Completing raises the level by one and clears the counter, so progress beyond the target isn't
  // carried into the next level.
  TaskProgress::CompleteLevel();
  EXPECT_EQ(stats_->GetCurrentLevel(), 6);
  EXPECT_EQ(stats_->GetTaskCounter(), 0);
  // The new level and its counter are what a relaunch finds.
  Relaunch();
  // Fetches the singleton again, since stats_ was obtained before the relaunch.
  EXPECT_EQ(LocalStats::Instance()->GetCurrentLevel(), 6);
  EXPECT_EQ(LocalStats::Instance()->GetTaskCounter(), 0);
}

TEST_F(TaskProgressTest, ARoundStartKeepsCarryOverCountsAndRestartsTheOthers) {
  for (bool carryOver : {true, false}) {
    SCOPED_TRACE(carryOver ? "carry-over task" : "per-round task");
    const int level = FirstLevel(carryOver);
    GoTo(level);
    // Each round resets and then adds 1. A carry-over task counts 1, 2, 3, while a per-round task
    // is cleared each time and stays at 1.
    for (int round = 1; round <= 3; ++round) {
      tasks_->ResetRoundTasks();
      tasks_->Add(IdOf(level), 1);
      EXPECT_EQ(stats_->GetTaskCounter(), carryOver ? round : 1);
    }
    Relaunch();
    // The old pointers belong to the instances from before the relaunch and have to be replaced
    // before use.
    stats_ = LocalStats::Instance();
    tasks_ = TaskProgress::Instance();
    tasks_->ResetRoundTasks();
    // The carry-over count of 3 survives both the relaunch and another round start; the per-round
    // count of 1 is cleared.
    EXPECT_EQ(stats_->GetTaskCounter(), carryOver ? 3 : 0);
  }
}

TEST_F(TaskProgressTest, AfterTheLastLevelNothingCounts) {
  GoTo(TaskProgress::kLevelCount);
  tasks_->Add(IdOf(300), TargetOf(300));
  EXPECT_TRUE(tasks_->IsCurrentTaskComplete());
  TaskProgress::CompleteLevel();
  EXPECT_EQ(stats_->GetCurrentLevel(), 301);
  // A nonzero counter makes an unwanted reset visible as well as an unwanted add. Level 301 has no
  // row, so neither may happen.
  stats_->SetTaskCounter(7);
  for (int id : CountedIds()) tasks_->Add(id, 1);
  tasks_->ResetRoundTasks();
  EXPECT_EQ(stats_->GetTaskCounter(), 7);
  EXPECT_FALSE(tasks_->IsCurrentTaskComplete());
}

TEST_F(TaskProgressTest, ALevelBelowOneFromADamagedStoreCountsNothing) {
  engine::Debug::SetEcho(false);
  // INT_MIN is the hardest case: subtracting 1 to get a row index would overflow, so the level has
  // to be checked before that.
  for (int level : {0, -3, INT_MIN}) {
    GoTo(level, 2);
    for (int id : CountedIds()) tasks_->Add(id, 1);
    tasks_->ResetRoundTasks();
    EXPECT_EQ(stats_->GetTaskCounter(), 2);
    EXPECT_FALSE(tasks_->IsCurrentTaskComplete());
  }
  engine::Debug::SetEcho(true);
  TaskProgress::CompleteLevel();  // a finished rewarded video still moves on
  // The loop ended on INT_MIN, and completing simply adds one; the level isn't pulled up to 1.
  EXPECT_EQ(stats_->GetCurrentLevel(), INT_MIN + 1);
}

// What the table can be checked for here: every task is one the game counts, targets never
// fall, and no character or theme task comes before the latest level its unlock can take.
TEST_F(TaskProgressTest, TheShippedTableUsesCountedTasksWithRisingTargetsAfterTheirUnlocks) {
  const std::set<int> counted = CountedIds();
  // Counted at most once per round (round starts), or on the home screen outside any round.
  const std::set<int> oncePerRound = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                                      1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029};
  const std::set<int> social = {1037, 1038, 1062};
  std::map<int, int> lastTarget;
  for (int level = 1; level <= TaskProgress::kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int id = IdOf(level), target = TargetOf(level);
    EXPECT_TRUE(counted.count(id)) << id;
    EXPECT_GE(target, 1);
    // A task counted once per round that doesn't carry over starts from 0 each round, so it can
    // never get past 1.
    if (oncePerRound.count(id) && !CarriesOver(id)) {
      EXPECT_EQ(target, 1);
    }
    if (social.count(id)) {
      EXPECT_EQ(target, 1);
    }
    // A task seen for the first time reads 0 from the map, so its first target passes. After that,
    // equal targets are allowed and lower ones are not.
    EXPECT_GE(target, lastTarget[id]) << "targets of task " << id << " fall";
    lastTarget[id] = target;
    // Character c is playable from level 9c + 1 at the latest, theme t from level 27t + 1.
    if (id >= 1002 && id <= 1009) {
      EXPECT_GT(level, 27 * (id - 1001) + 1);
    }
    // These ids stand for every second character from 3 to 17: 1022 must come after level 28 and
    // 1029 after level 154.
    if (id >= 1022 && id <= 1029) {
      EXPECT_GT(level, 9 * (3 + 2 * (id - 1022)) + 1);
    }
    // Here the characters go up in fours, 19 to 31: 1030 must come after level 172 and 1033 after
    // level 280.
    if (id >= 1030 && id <= 1033) {
      EXPECT_GT(level, 9 * (19 + 4 * (id - 1030)) + 1);
    }
    // Characters 21, 25 and 29, so 1034 must come after level 190 and 1036 after level 262.
    if (id >= 1034 && id <= 1036) {
      EXPECT_GT(level, 9 * (21 + 4 * (id - 1034)) + 1);
    }
  }
  EXPECT_EQ(IdOf(1), 1001);  // the first task: play a round
  EXPECT_EQ(TargetOf(1), 1);
  const std::set<int> carry(tasks_->CarryOverTasks.begin(), tasks_->CarryOverTasks.end());
  // Counted through a set, so an id listed twice would make the size fall short of 34.
  EXPECT_EQ(carry.size(), 34u);
  for (int id : carry) EXPECT_TRUE(counted.count(id)) << id;
}

class DamagedTaskTableTest : public TaskProgressTest {
 protected:
  void SetUp() override {
    // The base setup has to come first, because it requires the shipped table to load; only then
    // is the folder switched.
    TaskProgressTest::SetUp();
    folder_ = testing_support::MakeTempFolder("assets");
    engine::Resources::SetAssetsFolder(folder_);
  }
  void TearDown() override {
    // The folder is reset before the base teardown, which loads the table again and must find the
    // shipped one.
    engine::Resources::SetAssetsFolder({});
    TaskProgressTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Builds a table of n rows where only the first can be chosen; the rest are the valid pair
  // [1010, 20]. With n = 300 the length is right, so an error can only come from level 1.
  static std::string Levels(int n, const std::string& first = "[1001, 1]") {
    std::string s = "{\"levels\": [" + first;
    for (int i = 1; i < n; ++i) s += ", [1010, 20]";
    return s + "]}";
  }
  std::filesystem::path folder_;
};

TEST_F(DamagedTaskTableTest, ADamagedTableIsAClearErrorAndCountsNothing) {
  // Each row pairs the expected end of the error line with the file's text, and an empty text
  // means no file. The target 3000000000 is a whole number but exceeds the largest 32-bit int,
  // 2147483647.
  const std::pair<const char*, std::string> cases[] = {
      {"is missing", ""},
      {"is not valid JSON", "{\"levels\": [[1001, 1], [10"},
      {"has no \"levels\" list", "{\"rows\": []}"},
      {"lists 299 levels instead of 300", Levels(299)},
      {"level 1 is not a [task id, target] pair", Levels(300, "[1001]")},
      {"level 1 has no valid task id", Levels(300, "[0, 1]")},
      {"level 1 has no valid task id", Levels(300, "[\"1001\", 1]")},
      {"level 1 has no valid target", Levels(300, "[1001, 0]")},
      {"level 1 has no valid target", Levels(300, "[1001, 2.5]")},
      {"level 1 has no valid target", Levels(300, "[1001, 3000000000]")},
  };
  engine::Debug::SetEcho(false);
  for (const auto& [why, text] : cases) {
    SCOPED_TRACE(why);
    std::filesystem::remove(folder_ / "tasks.json");
    if (!text.empty()) std::ofstream(folder_ / "tasks.json") << text;
    engine::Debug::ClearCaptured();
    EXPECT_FALSE(TaskProgress::LoadTaskTable());
    EXPECT_TRUE(engine::Debug::Contains(std::string("task table 'tasks' ") + why));
    GoTo(1, 0);
    tasks_->Add(1001, 1);
    // After a failed load the first row reads id 0, so an add for task 0 would match it. It must
    // be ignored all the same, and a counter of 0 must not pass for a finished task.
    tasks_->Add(0, 1);
    EXPECT_EQ(stats_->GetTaskCounter(), 0);
    EXPECT_FALSE(tasks_->IsCurrentTaskComplete());
    // The table loaded earlier isn't kept after a failure: its first id was 1001.
    EXPECT_EQ(TaskProgress::TaskTable()[0][0], 0);
  }
  engine::Debug::SetEcho(true);
  // A good file in the same folder recovers everything without a restart: level 1 is then [1001,
  // 1], and a single add completes it.
  std::ofstream(folder_ / "tasks.json") << Levels(300);
  EXPECT_TRUE(TaskProgress::LoadTaskTable());
  tasks_->Add(1001, 1);
  EXPECT_TRUE(tasks_->IsCurrentTaskComplete());
}

}  // namespace
