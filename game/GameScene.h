#pragma once

namespace game {

// Prefab paths of the game scene.
inline constexpr const char* kTilePrefab = "Prefabs/Tile";
inline constexpr const char* kMonsterPrefab = "Prefabs/Monster";
inline constexpr const char* kChestPrefab = "Prefabs/Chest";
inline constexpr const char* kDecorationPrefab = "Prefabs/Decoration";
inline constexpr const char* kPlayerPrefab = "Prefabs/Player";

// Builds the game's scene: the objects, components and references that a scene file would hold.
void BuildGameScene();

}  // namespace game
