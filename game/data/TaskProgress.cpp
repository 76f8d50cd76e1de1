/*
 * Matches gameplay events against the one task of the player's current level. The table of tasks
 * is read once into state shared by the whole process, while the level and its counter live in
 * LocalStats. Each round first resets the counter where the task calls for it, then adds events,
 * and the completion check compares the counter with the row's target. Moving to the next level is
 * a separate step that does not check completion itself.
 */
#include "game/data/TaskProgress.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "Assets/JXGameCore/GameServiceSdk.h"
#include "game/data/LocalStats.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace game {
namespace {

// Two flags are needed: tried is set even by a failed load, so a missing asset is not read and
// logged again at every event, and loaded tells a real table from the all-zero one.
struct TableState {
  TaskProgress::Table table{};
  bool loaded = false;
  bool tried = false;
};

TableState& state() {
  static TableState s;
  return s;
}

// Accepts only whole numbers that fit an int, so 2.5, "7" and 3000000000 all give nothing.
// Unsigned values are compared as unsigned first, because a huge one read as signed could turn
// negative and pass the range check.
std::optional<int> ReadInt(const nlohmann::json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  if (v.is_number_unsigned() ? v.get<std::uint64_t>() > INT_MAX
                             : v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX)
    return std::nullopt;
  return static_cast<int>(v.get<std::int64_t>());
}

// Fills table from the asset's text; a reason on failure.
std::optional<std::string> ParseTable(const std::string& text, TaskProgress::Table& table) {
  // With exceptions off, bad text gives a discarded value instead of throwing, so it must be
  // tested before anything else is asked of the document.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return "is not valid JSON";
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array())
    return "has no \"levels\" list";
  const nlohmann::json& levels = doc["levels"];
  // The exact count keeps table[r] within bounds below and leaves no row unfilled.
  if (levels.size() != static_cast<size_t>(TaskProgress::kLevelCount))
    return "lists " + std::to_string(levels.size()) + " levels instead of " +
           std::to_string(TaskProgress::kLevelCount);
  for (size_t r = 0; r < levels.size(); ++r) {
    const std::string where = "level " + std::to_string(r + 1);
    const nlohmann::json& row = levels[r];
    if (!row.is_array() || row.size() != 2) return where + " is not a [task id, target] pair";
    const std::optional<int> id = ReadInt(row[0]), target = ReadInt(row[1]);
    // Ids must be positive because TaskOfChoice returns 0 for no task, and that 0 must not match a
    // row.
    if (!id || *id <= 0) return where + " has no valid task id";
    if (!target || *target <= 0) return where + " has no valid target";
    table[r] = {*id, *target};
  }
  return std::nullopt;
}

}  // namespace

bool TaskProgress::LoadTaskTable(const std::string& path) {
  TableState& s = state();
  s.tried = true;
  // Parsing fills a local table, so an error halfway through never leaves a mix of rows in the
  // shared state.
  Table table{};
  std::optional<std::string> error;
  if (const std::optional<engine::TextAsset> asset = engine::Resources::LoadText(path))
    error = ParseTable(asset->text, table);
  else
    error = "is missing";
  if (error) {
    engine::Debug::LogError("TaskProgress: task table '" + path + "' " + *error +
                            "; no level task can be counted");
    // A failed reload also drops a table that was loaded earlier.
    s.table = Table{};
    s.loaded = false;
    return false;
  }
  s.table = table;
  s.loaded = true;
  return true;
}

const TaskProgress::Table& TaskProgress::TaskTable() {
  if (!state().tried) LoadTaskTable();
  return state().table;
}

// Level 1 maps to row 0 and level 300 to row 299; level 301 gives null without a log line, as all
// tasks are done. The table is fetched first because that call may set the loaded flag tested
// next.
const TaskProgress::TaskRow* TaskProgress::RowOf(int level) {
  const Table& table = TaskTable();
  if (!state().loaded || level > kLevelCount) return nullptr;
  if (level < 1) {
    // Only a damaged store holds such a level; say so once rather than at every event.
    static bool logged = false;
    if (!logged) {
      logged = true;
      engine::Debug::LogWarning("TaskProgress: stored level " + std::to_string(level) +
                                " is below 1; no level task is counted");
    }
    return nullptr;
  }
  return &table[static_cast<size_t>(level - 1)];
}

// Events for other tasks are dropped here, so gameplay can report everything. The sum is made in
// 64 bits before clamping: INT_MAX - 1 plus 5 gives INT_MAX.
void TaskProgress::Add(int taskId, int amount) {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return;
  const TaskRow* row = RowOf(stats->GetCurrentLevel());
  if (!row || (*row)[0] != taskId) return;
  // The counter may pass the target; it stops at the integer range instead of wrapping.
  const int counter = static_cast<int>(std::clamp<std::int64_t>(
      std::int64_t{stats->GetTaskCounter()} + amount, INT_MIN, INT_MAX));
  stats->SetTaskCounter(counter);
  // Formatted in place: kills and score gains count here many times a round.
  char line[96];
  // snprintf returns the full length even when it cuts the text, so n is a valid view length only
  // while the longest message fits the buffer. Three ints of 11 characters still do; check again
  // when changing the text.
  const int n = std::snprintf(line, sizeof line, "TaskProgress: task %d +%d, counter %d", taskId, amount, counter);
  engine::Debug::Log(std::string_view(line, static_cast<size_t>(n)));
}

bool TaskProgress::IsCurrentTaskComplete() const {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return false;
  const TaskRow* row = RowOf(stats->GetCurrentLevel());
  if (!row) return false;
  const int counter = stats->GetTaskCounter();
  char line[96];
  const int n = std::snprintf(line, sizeof line, "TaskProgress: counter %d of %d for task %d", counter, (*row)[1], (*row)[0]);
  engine::Debug::Log(std::string_view(line, static_cast<size_t>(n)));
  // The counter may have passed the target, so 12 of 10 is complete too.
  return counter >= (*row)[1];
}

// A level with task 1010 starts each round from 0, while one with task 1012 keeps its count from
// earlier rounds.
void TaskProgress::ResetRoundTasks() {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return;
  const TaskRow* row = RowOf(stats->GetCurrentLevel());
  if (!row) return;
  if (std::find(CarryOverTasks.begin(), CarryOverTasks.end(), (*row)[0]) != CarryOverTasks.end()) return;
  stats->SetTaskCounter(0);
}

// The event carries the finished level's number: completing level 4 sends level_4, then stores
// level 5. The counter is cleared even for a carry-over task, since its count would otherwise go
// towards the next level's task.
void TaskProgress::CompleteLevel() {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return;
  const int level = stats->GetCurrentLevel();
  jx::GameServiceSdk::TrackEvent(kLevelEventCategory, kLevelEventPrefix + std::to_string(level), "");
  stats->SetCurrentLevel(level < INT_MAX ? level + 1 : level);
  stats->SetTaskCounter(0);
}

}  // namespace game
