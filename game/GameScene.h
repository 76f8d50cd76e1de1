#pragma once

namespace game {

// Builds the game's scene: the objects, components and references that a scene file would hold.
void BuildGameScene();

}  // namespace game
