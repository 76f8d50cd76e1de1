#pragma once
// Resource names of the generated content, and the few sizes and orders the game places it by.
#include <string>
#include <string_view>

namespace content {

// ---- world layout -------------------------------------------------------------------------
// Every generated sprite has this density; one tile is about one world unit.
inline constexpr float kPixelsPerUnit = 128.0f;
// A tile look is a diamond top face, its origin at the face's centre, with a side face below.
// Grid neighbours therefore sit at (±kTileWidth/2, ±kTileHeight/2) from the centre.
inline constexpr float kTileWidth = 1.0f;
inline constexpr float kTileHeight = 0.5f;
inline constexpr float kTileDepth = 0.24f;
// Pieces and player models stand with their feet on their object's origin.

// ---- sorting orders (all sprites use the "Default" layer) ---------------------------------
// Monster looks sit above the tiles; the game lowers them per row.
inline constexpr int kMonsterShadowOrder = 8;
inline constexpr int kMonsterBodyOrder = 9;
inline constexpr int kMonsterMarkerOrder = 10;
inline constexpr int kChestOrder = 9;
inline constexpr int kPlayerShadowOrder = 48;
inline constexpr int kPlayerBodyOrder = 50;
inline constexpr int kShieldOrder = 55;
inline constexpr int kEffectOrder = 60;
// Side decorations float in the distance, behind every row however far the path runs.
inline constexpr int kSideDecorationOrder = -1000000;

// ---- themes ---------------------------------------------------------------------------------
inline constexpr int kThemeCount = 9;
inline constexpr std::string_view kThemePrefix = "Themes/Theme";
inline constexpr std::string_view kTileLook0Suffix = "/TileLook0";
inline constexpr std::string_view kTileLook1Suffix = "/TileLook1";
inline constexpr std::string_view kBlockDecorationSuffix = "/BlockDecoration";
inline constexpr std::string_view kSideDecorationSuffix = "/SideDecoration";
inline constexpr std::string_view kRightMonsterSuffix = "/RightMonster";
inline constexpr std::string_view kRightDeathSuffix = "/RightDeath";
inline constexpr std::string_view kLeftMonsterSuffix = "/LeftMonster";
inline constexpr std::string_view kLeftDeathSuffix = "/LeftDeath";
inline constexpr std::string_view kSpecialMonsterSuffix = "/SpecialMonster";
// The one-side reward's conversion effect is the same for every theme.
inline constexpr std::string_view kHitEffect = "Effects/HitEffect";

// Prefix + theme number + suffix, e.g. "Themes/Theme3/TileLook0".
std::string ThemeResourceName(int theme, std::string_view suffix);
std::string TileLookName(int theme, int parity);

// ---- pieces ---------------------------------------------------------------------------------
// The chest's look for each reward (0 double score, 1 extra heart, 2 auto run, 3 one side,
// 4 shield): the same chest with the reward's sign above it.
inline constexpr int kChestRewardCount = 5;
inline constexpr std::string_view kChestLookFormat = "Pieces/ChestLook%d";
std::string ChestLookName(int reward);
// Child of a monster look's animator object, shown while two hits are left.
inline constexpr std::string_view kTwoHitMarkerName = "TwoHitMarker";
// Sprite objects of a monster look that a flash may tint.
inline constexpr std::string_view kBodyPartName = "Body";

// ---- characters -----------------------------------------------------------------------------
// Any index has a look; this many are registered.
inline constexpr int kCharacterCount = 32;
// One placeholder, filled with character index + 1.
inline constexpr std::string_view kModelSide0Format = "Characters/Player%d_Side0";
inline constexpr std::string_view kModelSide1Format = "Characters/Player%d_Side1";
std::string ModelName(int characterIndex, int side);

// ---- effects of the player ------------------------------------------------------------------
inline constexpr std::string_view kHitEffectLeft = "Effects/HitLeft";
inline constexpr std::string_view kHitEffectRight = "Effects/HitRight";
inline constexpr std::string_view kHeavyEffectLeft = "Effects/HeavyLeft";
inline constexpr std::string_view kHeavyEffectRight = "Effects/HeavyRight";
inline constexpr std::string_view kShieldEffect = "Effects/Shield";

// ---- animator triggers the looks answer ----------------------------------------------------
inline constexpr std::string_view kAttackTrigger = "Attack";
inline constexpr std::string_view kHitTrigger = "Hit";
inline constexpr std::string_view kShieldWarningTrigger = "ShieldWarning";
inline constexpr std::string_view kFallTrigger = "Fall";          // tiles of most themes drop
inline constexpr std::string_view kFallAwayTrigger = "FallAway";  // ice and crystal tiles shatter

// ---- HUD sprites ----------------------------------------------------------------------------
inline constexpr std::string_view kPauseButtonSprite = "UI/PauseButton";
inline constexpr std::string_view kLeftButtonSprite = "UI/LeftButton";
inline constexpr std::string_view kRightButtonSprite = "UI/RightButton";
inline constexpr std::string_view kHeartFullSprite = "UI/HeartFull";
inline constexpr std::string_view kHeartEmptySprite = "UI/HeartEmpty";

// ---- sounds ---------------------------------------------------------------------------------
inline constexpr std::string_view kClickClip = "Audio/Click";
inline constexpr std::string_view kRightHitClip = "Audio/HitRight";
inline constexpr std::string_view kLeftHitClip = "Audio/HitLeft";
inline constexpr std::string_view kMissClip = "Audio/Miss";
inline constexpr std::string_view kSpecialAlertClip = "Audio/SpecialAlert";
inline constexpr std::string_view kSpecialClearClip = "Audio/SpecialClear";
inline constexpr std::string_view kMeterLoopClip = "Audio/MeterLoop";
inline constexpr std::string_view kStartClip = "Audio/Start";
inline constexpr std::string_view kDeathClipA = "Audio/DeathA";
inline constexpr std::string_view kDeathClipB = "Audio/DeathB";
inline constexpr std::string_view kComboClip = "Audio/Combo";
inline constexpr std::string_view kLevelCompleteClip = "Audio/LevelComplete";
// Music: prefix + index, 0..kGameMusicCount-1 and 0..kMenuMusicCount-1.
inline constexpr std::string_view kGameMusicPrefix = "Music/Game";
inline constexpr std::string_view kMenuMusicPrefix = "Music/Menu";
inline constexpr int kGameMusicCount = 3;
inline constexpr int kMenuMusicCount = 2;
std::string MusicName(std::string_view prefix, int index);

}  // namespace content
