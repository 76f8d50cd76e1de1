#pragma once
#include <array>
#include <string>

#include "Assets/JXGameCore/Singleton.h"

namespace game {

// The level tasks: one task (a task id and a target count) per level, and the counter of the
// current level's task, kept in LocalStats. Gameplay reports events by task id; only the
// current level's id moves the counter.
class TaskProgress : public jx::Singleton<TaskProgress> {
 public:
  static constexpr int kLevelCount = 300;
  // The level table, under the assets folder.
  static constexpr const char* kTaskTablePath = "tasks";
  // Analytics texts of a completed level: category, and the prefix of the level number.
  static constexpr const char* kLevelEventCategory = "level";
  static constexpr const char* kLevelEventPrefix = "level_";

  using TaskRow = std::array<int, 2>;  // task id, target count
  using Table = std::array<TaskRow, kLevelCount>;

  // Tasks that count across rounds: totals, and events that happen at most once per round.
  // Every other task starts again from 0 at each round start.
  std::array<int, 34> CarryOverTasks = {
      1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,  // rounds played (by theme)
      1012, 1013, 1015, 1019, 1020,                          // monsters, specials, patterns in total
      1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029,        // rounds played by character
      1039, 1049,                                            // score and seconds in total
      1050, 1051, 1052, 1063, 1064,                          // combos in total
      1056, 1058, 1059, 1060, 1061,                          // chest rewards in total
  };

  // Row r describes level r + 1. Read from the assets on first use; a table that could not be
  // read is all zeros and counts nothing.
  static const Table& TaskTable();
  // (Re)reads the table; false, with a log line saying why, when the asset is missing or damaged.
  static bool LoadTaskTable(const std::string& path = kTaskTablePath);

  void Add(int taskId, int amount);
  bool IsCurrentTaskComplete() const;
  // At every round start, before anything of the round is counted.
  void ResetRoundTasks();
  // Raises the level by one, starts its counter at 0 and sends the level's analytics event; the
  // callers decide when.
  static void CompleteLevel();

 private:
  // The current level's row, or null past the last level (all done) or without a table.
  static const TaskRow* RowOf(int level);
};

}  // namespace game
