#pragma once

namespace game {

// Reports lifetime statistics to the achievements of the game service.
class AchievementReporter {
 public:
  enum Statistic : int { kRoundsPlayed = 0, kMonsters = 1, kSpecialMonsters = 2, kUnlockedCharacters = 3 };
  static void ReportProgress(Statistic /*statistic*/, int /*count*/) {}
};

}  // namespace game
