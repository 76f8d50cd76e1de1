/*
 * Loads a theme's prefabs by names built from its number and a role, replacing the previous
 * theme's pointers in the shared instance.
 */
#include "game/data/ThemeResources.h"

#include "game/content/ContentNames.h"

namespace game {

std::string ThemeResources::ThemedName(int theme, std::string_view role) {
  return content::ThemeResourceName(theme, role);
}

void ThemeResources::LoadTheme(int theme) {
  ++Generation;
  // The looks are appended below, so without emptying the list a second load would keep the old
  // theme's looks in front.
  TileLooks.clear();
  Init();
  auto load = [theme](std::string_view role) { return engine::Resources::LoadPrefab(ThemedName(theme, role)); };
  TileLooks.push_back(load(content::kTileLook0Suffix));
  TileLooks.push_back(load(content::kTileLook1Suffix));
  BlockDecoration = load(content::kBlockDecorationSuffix);
  RightMonsterLook = load(content::kRightMonsterSuffix);
  RightDeathEffect = load(content::kRightDeathSuffix);
  LeftMonsterLook = load(content::kLeftMonsterSuffix);
  LeftDeathEffect = load(content::kLeftDeathSuffix);
  SpecialMonsterLook = load(content::kSpecialMonsterSuffix);
  // This name carries no theme number: the hit effect is the same for all themes.
  HitEffect = engine::Resources::LoadPrefab(std::string(content::kHitEffect));
}

}  // namespace game
