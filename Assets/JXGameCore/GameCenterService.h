#pragma once
// The game centre: sign-in once per process, the best score and achievement progress, and the
// leaderboard and achievement screens, over the engine's social interface. Callers use the
// static entry points only:
//
//   GameCenterService::Authenticate();                        // at start; loads nothing
//   GameCenterService::ReportScore(best, "best_score");
//   GameCenterService::ReportProgress("tapclimb.rounds.1", true, 60.0);
//   GameCenterService::ShowLeaderboard();
//
// Only the first Authenticate of the process acts; given a leaderboard id it then loads that
// leaderboard's scores, the friends and the local player into plain records (completions come
// on the main thread). A failed sign-in is not retried. Reports and screens work whatever the
// sign-in state. After the application's quit every entry point does nothing and the getters
// answer empty.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Sprite.h"

namespace jx {

class GameCenterPlayer {
 public:
  GameCenterPlayer(std::string id, std::string userName, std::shared_ptr<engine::Sprite> image)
      : id_(std::move(id)), userName_(std::move(userName)), image_(std::move(image)) {}
  const std::string& id() const { return id_; }
  const std::string& userName() const { return userName_; }
  const std::shared_ptr<engine::Sprite>& image() const { return image_; }

 private:
  std::string id_;
  std::string userName_;
  std::shared_ptr<engine::Sprite> image_;
};

// One loaded score: the scoring player, its value and its text as the leaderboard shows it.
class GameCenterScore {
 public:
  GameCenterScore(std::string userId, std::int64_t value, std::string formattedValue)
      : userId_(std::move(userId)), value_(value), formattedValue_(std::move(formattedValue)) {}
  const std::string& userId() const { return userId_; }
  std::int64_t value() const { return value_; }
  const std::string& formattedValue() const { return formattedValue_; }

 private:
  std::string userId_;
  std::int64_t value_;
  std::string formattedValue_;
};

class GameCenterService : public Singleton<GameCenterService> {
 public:
  // Empty (or no argument): sign in only.
  static void Authenticate(const std::string& leaderboardId = "");
  static const GameCenterPlayer* LocalPlayer();
  static const std::unordered_map<std::string, GameCenterPlayer>* Friends();
  static const std::vector<GameCenterScore>* Scores();

  // The score goes out as a 64-bit value.
  static void ReportScore(int score, const std::string& leaderboardId);
  // Sets the completion banner to the flag, then reports the percentage unchanged.
  static void ReportProgress(const std::string& achievementId, bool showBanner, double percent);
  static void ShowLeaderboard();
  static void ShowAchievements();
  static void ResetAchievements();

  static bool SignInStarted() { return signInStarted_; }

  std::string leaderboardId;
  std::unique_ptr<GameCenterPlayer> localPlayer;
  std::unordered_map<std::string, GameCenterPlayer> friends;
  std::vector<GameCenterScore> scores;

 private:
  void SignIn(const std::string& id);
  void SignedIn(bool success);
  void FriendsLoaded();
  static void ResetForTests() { signInStarted_ = false; }
  static inline bool signInStarted_ = false;
  static const bool registered_;
};

}  // namespace jx
