#pragma once
// The engine's social interface (leaderboards and achievements) with its game-centre platform,
// as a local stand-in: it signs in one local player, keeps each leaderboard's best score and
// each achievement's progress in the data folder, and shows the leaderboard and achievement
// screens as an overlay on the UI canvas (Escape or a click closes it), with a small banner
// when an achievement completes.
//
//   Social::Authenticate([](bool ok) { ... });           // later, on the main thread
//   Social::ReportScore(1200, "best_score", [](bool ok) { ... });
//   Social::ShowLeaderboardUI();
//
// Every completion runs on the main thread at the engine's next frame (through the main queue),
// never inside the call. Bad input (an empty id, a percentage that is not a number) completes
// with false and a log line. The file is written atomically a second after a change (and at
// quit and on background: see Flush); a damaged file is
// set aside and the service starts empty; a file that exists but cannot be read is never
// replaced (changes then live in memory only, with a warning). Headless the overlay objects are
// made all the same; nothing draws them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"

namespace engine {

struct UserProfile {
  std::string id;
  std::string userName;
  std::shared_ptr<Sprite> image;  // none in the stand-in
};

// A progress report as the service received it.
struct ProgressReport {
  std::string achievementId;
  double percent = 0;
  bool banner = false;
};

struct Score {
  std::string userId;
  std::string leaderboardId;
  std::int64_t value = 0;
  std::string formattedValue;
};

class Social {
 public:
  using Done = std::function<void(bool success)>;

  // The local user and its sign-in.
  static const UserProfile& localUser();
  static bool authenticated();
  static void Authenticate(Done done);
  // Friends of the local user; the stand-in's player has none.
  static void LoadFriends(Done done);
  static const std::vector<UserProfile>& friends();

  // Keeps the higher of the stored best and the score.
  static void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done);
  // Keeps the higher progress, at most 100; reaching 100 completes the achievement.
  static void ReportProgress(const std::string& achievementId, double percent, Done done);
  // The leaderboard's scores, best first: the local player's, when one is stored.
  static void LoadScores(const std::string& leaderboardId, std::function<void(std::vector<Score>)> done);

  static void ShowLeaderboardUI();
  static void ShowAchievementsUI();
  static bool overlayShown();
  static void CloseOverlay();

  // Of the game-centre platform: the banner shown when an achievement completes, and the reset
  // of every achievement's progress.
  static void ShowDefaultAchievementCompletionBanner(bool show);
  static void ResetAllAchievements(Done done);

  // What is stored.
  static std::optional<std::int64_t> BestScore(const std::string& leaderboardId);
  static double Progress(const std::string& achievementId);
  static bool bannerShown();
  // The latest progress reports received, oldest first (a bounded history).
  static const std::vector<ProgressReport>& progressReports();
  // The latest scores received with their leaderboards, oldest first (a bounded history).
  static const std::vector<Score>& scoreReports();
  static std::filesystem::path FilePath();
  // Writes what changed now (the engine does at quit and on background).
  static void Flush();
  // Forgets the memory copy and the sign-in, so that the next use reads the file again (a
  // restart, in tests).
  static void Reload();
};

}  // namespace engine
