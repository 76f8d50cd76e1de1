#pragma once
#include <string>

namespace content {

inline constexpr const char* kTileLook0 = "TileLook0";
inline constexpr const char* kTileLook1 = "TileLook1";
inline constexpr const char* kBlockDecoration = "BlockDecoration";
inline constexpr const char* kRightMonster = "RightMonster";
inline constexpr const char* kRightDeathEffect = "RightDeathEffect";
inline constexpr const char* kLeftMonster = "LeftMonster";
inline constexpr const char* kLeftDeathEffect = "LeftDeathEffect";
inline constexpr const char* kSpecialMonster = "SpecialMonster";
inline constexpr const char* kHitEffect = "Effects/Hit";

inline std::string ThemedName(int theme, const char* role) {
  return "Themes/Theme" + std::to_string(theme) + "/" + role;
}
inline std::string PlayerModelName(int number, int side) {
  return "Characters/Player" + std::to_string(number) + "_Side" + std::to_string(side);
}

}  // namespace content
namespace content {
inline constexpr const char* kSideDecoration = "SideDecoration";
inline constexpr const char* kChestLook = "Chest";
inline constexpr const char* kHitEffectLeft = "Effects/HitLeft";
inline constexpr const char* kHitEffectRight = "Effects/HitRight";
inline constexpr const char* kHeavyEffectLeft = "Effects/HeavyLeft";
inline constexpr const char* kHeavyEffectRight = "Effects/HeavyRight";
inline constexpr const char* kShieldEffect = "Effects/Shield";
inline void RegisterContent() {}
}  // namespace content
