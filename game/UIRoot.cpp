/*
 * Shows the home screen on start, if one is set.
 */
#include "game/UIRoot.h"

#include "game/HomeScreen.h"

namespace game {

void UIRoot::Start() {
  if (Home) Home->Show();
}

}  // namespace game
