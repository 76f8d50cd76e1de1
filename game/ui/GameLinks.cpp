/*
 * Builds the array of link texts on the first call and returns that same array afterwards, so a
 * setting changed later in the run is not picked up.
 */
#include "game/ui/GameLinks.h"

#include "platform/os/Settings.h"

namespace game {

const std::array<std::string, 5>& GameLinks::Texts() {
  // The order has to match GameLinks::Index, whose values Get uses as positions.
  static const std::array<std::string, 5> texts = {
      os::Settings::Text("game_links.leaderboard", "best_score"),
      os::Settings::Text("game_links.web_link", "https://larkspire.example/tapclimb"),
      os::Settings::Text("game_links.promoted_app", "com.larkspire.stackhop"),
      os::Settings::Text("game_links.store_page", "https://apps.larkspire.example/tapclimb"),
      os::Settings::Text("game_links.store_page_chinese", "https://apps.larkspire.example/cn/tapclimb"),
  };
  return texts;
}

}  // namespace game
