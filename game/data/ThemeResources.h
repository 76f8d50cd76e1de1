#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Resources.h"

namespace game {

// The prefabs of the loaded theme: tile looks, decorations, monster looks and effects.
class ThemeResources : public jx::Singleton<ThemeResources> {
 public:
  std::vector<const engine::Prefab*> TileLooks;
  const engine::Prefab* BlockDecoration = nullptr;
  const engine::Prefab* RightMonsterLook = nullptr;
  const engine::Prefab* RightDeathEffect = nullptr;
  const engine::Prefab* LeftMonsterLook = nullptr;
  const engine::Prefab* LeftDeathEffect = nullptr;
  const engine::Prefab* SpecialMonsterLook = nullptr;
  const engine::Prefab* HitEffect = nullptr;

  // Counts the loads: looks built before the last one belong to a theme left behind (and may have
  // been faded out with their old stage), so they are built anew rather than used again.
  int Generation = 0;

  void Init() { TileLooks = {}; }
  void LoadTheme(int theme);

  // Resource names: one prefix, the theme number, then the role.
  static std::string ThemedName(int theme, std::string_view role);
};

}  // namespace game
