#include "game/ui/UIRoot.h"

#include "game/ui/HomeScreen.h"

namespace game {

void UIRoot::Start() {
  if (Home) Home->Show();
}

}  // namespace game
