#pragma once
#include <string>

#include "Assets/JXGameCore/Singleton.h"

namespace jx {

// Leaderboards and achievements of the platform's game centre.
class GameCenterService : public Singleton<GameCenterService> {
 public:
  void Authenticate(const std::string& leaderboard = "") { lastLeaderboard = leaderboard; ++authentications; }
  void ReportScore(int score, const std::string& leaderboard) {
    lastScore = score;
    lastLeaderboard = leaderboard;
  }
  void ShowLeaderboard() { ++leaderboardsShown; }
  void ShowAchievements() { ++achievementsShown; }
  int leaderboardsShown = 0, achievementsShown = 0;
  int authentications = 0;
  int lastScore = 0;
  std::string lastLeaderboard;
};

}  // namespace jx
