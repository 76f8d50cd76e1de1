#pragma once
#include <span>

namespace game {

// The ids of the level tasks as gameplay reports them. Many events count twice: once for a
// task of the round and once for a task of the whole career ("...InTotal").
namespace TaskId {
inline constexpr int RoundStarted = 1001;
inline constexpr int MonsterCleared = 1010;
inline constexpr int SpecialCleared = 1011;
inline constexpr int MonstersInTotal = 1012;
inline constexpr int SpecialsInTotal = 1013;
inline constexpr int PatternCompleted = 1014;
inline constexpr int PatternsInTotal = 1015;
inline constexpr int LeftCleared = 1016;
inline constexpr int RightCleared = 1017;
inline constexpr int ScoreGained = 1018;
inline constexpr int LeftInTotal = 1019;
inline constexpr int RightInTotal = 1020;
inline constexpr int ScoreInTotal = 1039;
inline constexpr int SecondsSurvived = 1040;
inline constexpr int ComboAbove3 = 1041;
inline constexpr int ComboAbove5 = 1042;
inline constexpr int ComboAbove10 = 1043;
inline constexpr int ChestReward = 1044;
inline constexpr int AutoRunReward = 1045;
inline constexpr int ShieldReward = 1046;
inline constexpr int ExtraHeartReward = 1047;
inline constexpr int OneSideReward = 1048;
inline constexpr int SecondsInTotal = 1049;
inline constexpr int CombosAbove3InTotal = 1050;
inline constexpr int CombosAbove5InTotal = 1051;
inline constexpr int CombosAbove10InTotal = 1052;
inline constexpr int ChestRewardsInTotal = 1056;
inline constexpr int AutoRunsInTotal = 1058;
inline constexpr int ShieldsInTotal = 1059;
inline constexpr int ExtraHeartsInTotal = 1060;
inline constexpr int OneSidesInTotal = 1061;
inline constexpr int ComboAbove15 = 1063;
inline constexpr int ComboAbove20 = 1064;
}  // namespace TaskId

// A theme or character whose rounds or clears count a task of its own.
struct ChoiceTask {
  int choice;  // theme or character index
  int task;
};

// A round started with theme 1 to 8 (theme 0 counts nothing).
inline constexpr ChoiceTask kRoundWithThemeTasks[] = {{1, 1002}, {2, 1003}, {3, 1004}, {4, 1005},
                                                      {5, 1006}, {6, 1007}, {7, 1008}, {8, 1009}};
// A round started with one of these characters.
inline constexpr ChoiceTask kRoundWithCharacterTasks[] = {{3, 1022},  {5, 1023},  {7, 1024},  {9, 1025},
                                                          {11, 1026}, {13, 1027}, {15, 1028}, {17, 1029}};
// An ordinary monster cleared with one of these characters.
inline constexpr ChoiceTask kMonsterWithCharacterTasks[] = {{19, 1030}, {23, 1031}, {27, 1032}, {31, 1033}};
// A special monster cleared with one of these characters.
inline constexpr ChoiceTask kSpecialWithCharacterTasks[] = {{21, 1034}, {25, 1035}, {29, 1036}};

// The task of choice in the table, or 0 when it has none.
constexpr int TaskOfChoice(std::span<const ChoiceTask> table, int choice) {
  for (const ChoiceTask& t : table)
    if (t.choice == choice) return t.task;
  return 0;
}

}  // namespace game
