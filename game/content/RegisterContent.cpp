/*
 * Fills the engine's resource registry with the game's generated content under the names from
 * ContentNames. Prefabs are registered as builder functions, which are not run here, while sprites
 * and clips are registered as finished objects. Music is rendered on other threads in the meantime
 * and collected at the end, so the function returns only once every track is done.
 */
#include "game/content/RegisterContent.h"

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "game/content/ContentNames.h"
#include "game/content/ContentPrefabs.h"
#include "game/content/HudArt.h"
#include "game/content/MusicSynth.h"
#include "game/content/SoundSynth.h"
#include "platform/engine/Resources.h"

namespace content {

void RegisterContent() {
  using engine::Resources;
  using Kind = MonsterArt::Kind;
  for (int t = 0; t < kThemeCount; ++t) {
    // The name is made at once, but the builder is stored and outlives this loop pass. That is why
    // the lambdas capture t by value; a reference would dangle.
    auto reg = [t](std::string_view suffix, std::function<engine::GameObject*()> build) {
      Resources::RegisterPrefab(ThemeResourceName(t, suffix), std::move(build));
    };
    reg(kTileLook0Suffix, [t] { return ContentPrefabs::TileLook(t, 0); });
    reg(kTileLook1Suffix, [t] { return ContentPrefabs::TileLook(t, 1); });
    reg(kBlockDecorationSuffix, [t] { return ContentPrefabs::BlockDecoration(t); });
    reg(kSideDecorationSuffix, [t] { return ContentPrefabs::SideDecoration(t); });
    reg(kRightMonsterSuffix, [t] { return ContentPrefabs::MonsterLook(t, Kind::Right); });
    reg(kRightDeathSuffix, [t] { return ContentPrefabs::DeathEffect(t, Kind::Right); });
    reg(kLeftMonsterSuffix, [t] { return ContentPrefabs::MonsterLook(t, Kind::Left); });
    reg(kLeftDeathSuffix, [t] { return ContentPrefabs::DeathEffect(t, Kind::Left); });
    // The special kind gets a look but no death effect, unlike the right and left ones.
    reg(kSpecialMonsterSuffix, [t] { return ContentPrefabs::MonsterLook(t, Kind::Special); });
  }
  Resources::RegisterPrefab(std::string(kHitEffect), [] { return ContentPrefabs::HitEffect(); });
  // Chests don't vary by theme, so they are registered once per reward, outside the theme loop.
  for (int r = 0; r < kChestRewardCount; ++r)
    Resources::RegisterPrefab(ChestLookName(r), [r] { return ContentPrefabs::ChestLook(r); });
  // Name and builder must take the same character and side, giving two models per character.
  for (int c = 0; c < kCharacterCount; ++c)
    for (int side = 0; side < 2; ++side)
      Resources::RegisterPrefab(ModelName(c, side), [c, side] { return ContentPrefabs::PlayerModel(c, side); });
  // The first argument is 0 for the right names and 1 for the left; the second picks the heavy
  // variant.
  Resources::RegisterPrefab(std::string(kHitEffectRight), [] { return ContentPrefabs::StrikeEffect(0, false); });
  Resources::RegisterPrefab(std::string(kHitEffectLeft), [] { return ContentPrefabs::StrikeEffect(1, false); });
  Resources::RegisterPrefab(std::string(kHeavyEffectRight), [] { return ContentPrefabs::StrikeEffect(0, true); });
  Resources::RegisterPrefab(std::string(kHeavyEffectLeft), [] { return ContentPrefabs::StrikeEffect(1, true); });
  Resources::RegisterPrefab(std::string(kShieldEffect), [] { return ContentPrefabs::ShieldEffect(); });

  // The music is the bulk of start-up work; each track is made on a thread of its own while the
  // rest is registered. The tracks share nothing.
  std::vector<std::future<MusicSynth::ClipPtr>> game, menu;
  // The async policy forces a thread at once; the default could put the work off until get().
  // MusicSynth answers an index outside its table with track 0, so a count above kGameTracks would
  // register that tune again under another name.
  for (int i = 0; i < kGameMusicCount; ++i) game.push_back(std::async(std::launch::async, MusicSynth::Game, i));
  for (int i = 0; i < kMenuMusicCount; ++i) menu.push_back(std::async(std::launch::async, MusicSynth::Menu, i));

  // Sprites and sound effects are made here on the calling thread while the tracks render.
  Resources::RegisterSprite(std::string(kPauseButtonSprite), HudArt::PauseButton());
  Resources::RegisterSprite(std::string(kLeftButtonSprite), HudArt::LeftButton());
  Resources::RegisterSprite(std::string(kRightButtonSprite), HudArt::RightButton());
  Resources::RegisterSprite(std::string(kHeartFullSprite), HudArt::HeartFull());
  Resources::RegisterSprite(std::string(kHeartEmptySprite), HudArt::HeartEmpty());

  Resources::RegisterClip(std::string(kClickClip), SoundSynth::Click());
  Resources::RegisterClip(std::string(kRightHitClip), SoundSynth::HitRight());
  Resources::RegisterClip(std::string(kLeftHitClip), SoundSynth::HitLeft());
  Resources::RegisterClip(std::string(kMissClip), SoundSynth::Miss());
  Resources::RegisterClip(std::string(kSpecialAlertClip), SoundSynth::SpecialAlert());
  Resources::RegisterClip(std::string(kSpecialClearClip), SoundSynth::SpecialClear());
  Resources::RegisterClip(std::string(kMeterLoopClip), SoundSynth::MeterLoop());
  Resources::RegisterClip(std::string(kStartClip), SoundSynth::Start());
  Resources::RegisterClip(std::string(kDeathClipA), SoundSynth::DeathA());
  Resources::RegisterClip(std::string(kDeathClipB), SoundSynth::DeathB());
  Resources::RegisterClip(std::string(kComboClip), SoundSynth::Combo());
  Resources::RegisterClip(std::string(kLevelCompleteClip), SoundSynth::LevelComplete());
  // Futures were pushed in index order, so game[i] matches name i. Each get() waits for its track,
  // rethrows any exception from it and may be called once. Registering here rather than in the
  // tasks keeps this function's registry calls on one thread.
  for (int i = 0; i < kGameMusicCount; ++i) Resources::RegisterClip(MusicName(kGameMusicPrefix, i), game[i].get());
  for (int i = 0; i < kMenuMusicCount; ++i) Resources::RegisterClip(MusicName(kMenuMusicPrefix, i), menu[i].get());
}

}  // namespace content
