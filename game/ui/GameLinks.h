#pragma once
#include <array>
#include <string>

namespace game {

// The five fixed texts the game hands to the game centre and to the platform, from the settings
// ("game_links.*"), read once on first use.
class GameLinks {
 public:
  enum Index : int {
    kLeaderboard = 0,      // leaderboard id of the best score
    kWebLink = 1,          // web page opened from the home screen
    kPromotedApp = 2,      // identifier of the promoted application, opened in the store
    kStorePage = 3,        // the game's store page (rating, share link)
    kChineseStorePage = 4  // the store page used on Chinese systems
  };
  static const std::array<std::string, 5>& Texts();
  static const std::string& Get(Index i) { return Texts()[static_cast<size_t>(i)]; }
};

}  // namespace game
