/*
 * Loads one theme's prefabs into shared members, looking each up by a name made from theme and
 * role.
 */
#include "game/ThemeResources.h"

#include "game/content/ContentNames.h"

namespace game {

std::string ThemeResources::ThemedName(int theme, const char* role) {
  return content::ThemedName(theme, role);
}

void ThemeResources::LoadTheme(int theme) {
  // The looks are appended below, so without this a second call would keep the old theme's in
  // front.
  TileLooks.clear();
  Init();
  auto load = [theme](const char* role) { return engine::Resources::LoadPrefab(ThemedName(theme, role)); };
  TileLooks.push_back(load(content::kTileLook0));
  TileLooks.push_back(load(content::kTileLook1));
  BlockDecoration = load(content::kBlockDecoration);
  RightMonsterLook = load(content::kRightMonster);
  RightDeathEffect = load(content::kRightDeathEffect);
  LeftMonsterLook = load(content::kLeftMonster);
  LeftDeathEffect = load(content::kLeftDeathEffect);
  SpecialMonsterLook = load(content::kSpecialMonster);
  // No theme in this name: all themes share the effect.
  HitEffect = engine::Resources::LoadPrefab(content::kHitEffect);
}

}  // namespace game
