/*
 * Signs in to the engine's social service and copies its answers into records held by the
 * singleton. Control runs from Authenticate through SignIn to SignedIn, which starts the score and
 * friend loads, and their callbacks fill the containers that the getters expose. Reports and
 * screens bypass that chain and need only a live instance.
 */
#include "Assets/JXGameCore/GameCenterService.h"

#include "platform/engine/Object.h"
#include "platform/engine/Social.h"

namespace jx {

namespace {
// The results of reports are of no use to the game.
void Ignore(bool) {}
}  // namespace

// The comma expression registers the reset during static initialisation and then yields true; the
// flag's value carries no other meaning.
const bool GameCenterService::registered_ = (detail::RegisterSingletonReset(&GameCenterService::ResetForTests), true);

void GameCenterService::Authenticate(const std::string& leaderboardId) {
  if (GameCenterService* gc = Instance()) gc->SignIn(leaderboardId);
}

void GameCenterService::SignIn(const std::string& id) {
  if (signInStarted_) return;
  // Set before the request goes out, so a second call made while the first is pending returns
  // above.
  signInStarted_ = true;
  leaderboardId = id;
  // The callback can run after this method has returned, so it holds a reference and tests it
  // before use.
  engine::Ref<GameCenterService> self = this;
  engine::Social::Authenticate([self](bool success) {
    if (self) self->SignedIn(success);
  });
}

void GameCenterService::SignedIn(bool success) {
  // Without a leaderboard id the friends and the local player are not loaded either.
  if (!success || leaderboardId.empty()) return;
  engine::Ref<GameCenterService> self = this;
  engine::Social::LoadScores(leaderboardId, [self](std::vector<engine::Score> loaded) {
    if (!self) return;
    for (const engine::Score& s : loaded) self->scores.emplace_back(s.userId, s.value, s.formattedValue);
  });
  // The success flag is dropped: whatever friends the engine then lists are copied.
  engine::Social::LoadFriends([self](bool) {
    if (self) self->FriendsLoaded();
  });
  // Filled at once, without waiting for the two loads above.
  const engine::UserProfile& me = engine::Social::localUser();
  localPlayer = std::make_unique<GameCenterPlayer>(me.id, me.userName, me.image);
}

void GameCenterService::FriendsLoaded() {
  // try_emplace keeps the first record when an id comes twice.
  for (const engine::UserProfile& f : engine::Social::friends())
    friends.try_emplace(f.id, f.id, f.userName, f.image);
}

// The record stays owned by the service. The answer is null until a sign-in with a leaderboard id
// has succeeded.
const GameCenterPlayer* GameCenterService::LocalPlayer() {
  GameCenterService* gc = Instance();
  return gc ? gc->localPlayer.get() : nullptr;
}

const std::unordered_map<std::string, GameCenterPlayer>* GameCenterService::Friends() {
  GameCenterService* gc = Instance();
  return gc ? &gc->friends : nullptr;
}

const std::vector<GameCenterScore>* GameCenterService::Scores() {
  GameCenterService* gc = Instance();
  return gc ? &gc->scores : nullptr;
}

void GameCenterService::ReportScore(int score, const std::string& leaderboardId) {
  if (!Instance()) return;
  engine::Social::ReportScore(static_cast<std::int64_t>(score), leaderboardId, Ignore);
}

void GameCenterService::ReportProgress(const std::string& achievementId, bool showBanner, double percent) {
  if (!Instance()) return;
  // The banner setting has to precede the report it is meant for.
  engine::Social::ShowDefaultAchievementCompletionBanner(showBanner);
  engine::Social::ReportProgress(achievementId, percent, Ignore);
}

void GameCenterService::ShowLeaderboard() {
  if (Instance()) engine::Social::ShowLeaderboardUI();
}

void GameCenterService::ShowAchievements() {
  if (Instance()) engine::Social::ShowAchievementsUI();
}

void GameCenterService::ResetAchievements() {
  if (Instance()) engine::Social::ResetAllAchievements(Ignore);
}

}  // namespace jx
