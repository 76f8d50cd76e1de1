/*
 * Builds the play scene in code instead of loading it. The small Build functions each assemble one
 * kind of object, and RegisterPrefabs ties them to the paths from the header, so the rest of the
 * code reaches them through LoadPrefab. BuildGameScene then makes the camera, sound, data, UI,
 * stage and manager objects and sets their references by hand. The order counts where one step
 * feeds another: registration precedes the loads, the camera precedes the UI that takes its
 * transform, and the holders precede the spawners and the pool that keep them.
 */
#include "game/GameScene.h"

#include <string>

#include "game/round/BossMeter.h"
#include "game/data/CharacterRoster.h"
#include "game/round/Chest.h"
#include "game/round/ChestReward.h"
#include "game/round/ChestSpawner.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/EnemySpawner.h"
#include "game/round/FollowCamera.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/ui/HomeScreen.h"
#include "game/data/LocalStats.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/data/TaskProgress.h"
#include "game/data/ThemeCatalog.h"
#include "game/data/ThemePalette.h"
#include "game/round/Tile.h"
#include "game/round/TileCrumbler.h"
#include "game/services/AudioManager.h"
#include "game/ui/TutorialGuide.h"
#include "game/ui/UIRoot.h"
#include "game/services/AdManager.h"
#include "game/ui/UiScene.h"
#include "game/content/ContentNames.h"
#include "game/content/RegisterContent.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Grid steps between a tile and its four edge neighbours, in world units.
constexpr float kStepX = 0.5f;
// Half of kStepX, so each step is a 2:1 diagonal: from (0, 0) the NE neighbour lies at (0.5, 0.25)
// and the next one at (1, 0.5).
constexpr float kStepY = 0.25f;

// The position is set after the object has its parent, so it is an offset from that parent. The
// Transform is returned because callers store it as an anchor or holder.
Transform* Child(GameObject* parent, const char* name, Vector3 local = {}) {
  GameObject* c = GameObject::Create(name, parent->transform());
  c->transform()->SetLocalPosition(local);
  return c->transform();
}

// The four anchors are children, so they move with the tile. NE and SW are exact opposites, and so
// are SE and NW: a step out along one and back along the other ends where it began.
GameObject* BuildTile() {
  GameObject* go = GameObject::Create("Tile");
  auto* tile = go->AddComponent<Tile>();
  go->AddComponent<RowData>();
  tile->VisualRoot = Child(go, "Visual");
  tile->AnchorNE = Child(go, "NE", {kStepX, kStepY, 0});
  tile->AnchorSE = Child(go, "SE", {kStepX, -kStepY, 0});
  tile->AnchorSW = Child(go, "SW", {-kStepX, -kStepY, 0});
  tile->AnchorNW = Child(go, "NW", {-kStepX, kStepY, 0});
  // Pieces and block decorations sit at the tile's centre: its own transform marks it.
  tile->PieceAnchor = go->transform();
  tile->BlockAnchor = go->transform();
  return go;
}

GameObject* BuildMonster() {
  GameObject* go = GameObject::Create("Monster");
  auto* monster = go->AddComponent<Monster>();
  // Tiles, monsters and chests all carry a RowData on the same object as their main component.
  go->AddComponent<RowData>();
  monster->Visual = Child(go, "Visual");
  return go;
}

GameObject* BuildChest() {
  GameObject* go = GameObject::Create("Chest");
  auto* chest = go->AddComponent<Chest>();
  go->AddComponent<RowData>();
  chest->Hits = 1;  // one tap opens it; an untouched chest opens itself when its timer runs out
  return go;
}

// The side decoration follows the run's theme when it is made.
GameObject* BuildDecoration() {
  // With no stats object the theme falls back to 0.
  LocalStats* stats = LocalStats::Instance();
  const int theme = stats ? stats->get_Theme() : 0;
  if (const engine::Prefab* look =
          engine::Resources::LoadPrefab(content::ThemeResourceName(theme, content::kSideDecorationSuffix)))
    return engine::Instantiate(*look);
  // A theme without a decoration prefab gets a bare object, so the caller still receives a
  // GameObject and not null.
  return GameObject::Create("Decoration");
}

GameObject* BuildPlayer() {
  GameObject* go = GameObject::Create("Player");
  auto* p = go->AddComponent<Player>();
  // A string_view does not turn into a std::string implicitly, so the lambda spells the conversion
  // out once for all five effects.
  auto load = [](std::string_view name) { return engine::Resources::LoadPrefab(std::string(name)); };
  p->HitEffectLeft = load(content::kHitEffectLeft);
  p->HitEffectRight = load(content::kHitEffectRight);
  p->HeavyEffectLeft = load(content::kHeavyEffectLeft);
  p->HeavyEffectRight = load(content::kHeavyEffectRight);
  p->ShieldEffectPrefab = load(content::kShieldEffect);
  return go;
}

// A new prefab needs a path constant in the header and a line here before anything loads it by
// that path.
void RegisterPrefabs() {
  engine::Resources::RegisterPrefab(kTilePrefab, BuildTile);
  engine::Resources::RegisterPrefab(kMonsterPrefab, BuildMonster);
  engine::Resources::RegisterPrefab(kChestPrefab, BuildChest);
  engine::Resources::RegisterPrefab(kDecorationPrefab, BuildDecoration);
  engine::Resources::RegisterPrefab(kPlayerPrefab, BuildPlayer);
}

// Characters: a new one every few levels, a few with more hearts.
std::vector<CharacterEntry> Characters() {
  std::vector<CharacterEntry> out;
  for (int i = 0; i < content::kCharacterCount; ++i) {
    CharacterEntry e;
    // The step is 0 for the first character, 3 for indexes 1 to 7, 6 for 8 to 19 and 9 from 20 on.
    e.LevelStep = i == 0 ? 0 : (i < 8 ? 3 : i < 20 ? 6 : 9);
    e.SpecialValue = static_cast<std::uint32_t>(i);
    // Three hearts, one more at every fourth index (3, 7, 11 and so on) and one more from 24 on.
    // Index 0 has 3, index 24 has 4, and index 27 meets both conditions and has 5, the highest
    // this formula gives.
    e.Hearts = 3 + (i % 4 == 3 ? 1 : 0) + (i >= 24 ? 1 : 0);
    out.push_back(e);
  }
  return out;
}

// The sound component, its sources (one object each, like a scene holds them) and their clips.
void BuildAudio() {
  GameObject* go = GameObject::Create("Audio");
  auto* audio = go->AddComponent<AudioManager>();
  auto clip = [](std::string_view name) { return engine::Resources::LoadClip(std::string(name)); };
  // Without a clip name the source's clip stays unset. Music, SpecialClear, Start, DeathA, DeathB
  // and Combo are made that way; apart from Music, each has a clip list filled further down.
  auto source = [&](const char* name, std::string_view clipName = {}) {
    auto* s = GameObject::Create(name, go->transform())->AddComponent<engine::AudioSource>();
    if (!clipName.empty()) s->clip = clip(clipName);
    return engine::Ref<engine::AudioSource>(s);
  };
  // Taps can come faster than a hit sound lasts: a few sources per side.
  constexpr int kHitSources = 3;
  audio->MusicSource = source("Music");
  audio->ClickSource = source("Click", content::kClickClip);
  audio->SpecialAlertSource = source("SpecialAlert", content::kSpecialAlertClip);
  audio->SpecialClearSource = source("SpecialClear");
  audio->MeterSource = source("Meter", content::kMeterLoopClip);
  audio->MeterSource->loop = true;
  // Both lists grow in the same pass, so they end with the same length and an index valid for one
  // side is valid for the other.
  for (int i = 0; i < kHitSources; ++i) {
    audio->RightHitSources.push_back(source("RightHit", content::kRightHitClip));
    audio->LeftHitSources.push_back(source("LeftHit", content::kLeftHitClip));
  }
  audio->MissSource = source("Miss", content::kMissClip);
  audio->StartSource = source("Start");
  audio->DeathSourceA = source("DeathA");
  audio->DeathSourceB = source("DeathB");
  audio->ComboSource = source("Combo");
  audio->SpecialClearClips = {clip(content::kSpecialClearClip)};
  audio->StartClips = {clip(content::kStartClip)};
  audio->DeathClipsA = {clip(content::kDeathClipA)};
  audio->DeathClipsB = {clip(content::kDeathClipB)};
  audio->ComboClips = {clip(content::kComboClip)};
  audio->LevelCompleteSource = source("LevelComplete", content::kLevelCompleteClip);
}

}  // namespace

void BuildGameScene() {
  content::RegisterContent();
  RegisterPrefabs();
  TaskProgress::LoadTaskTable();  // a damaged table shows at launch, not at the first event

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 6.5f;
  // The camera starts with the background of palette 0, whatever theme the stats hold.
  cam->backgroundColor = ThemePalette::Defaults()[0].Background;
  camObj->AddComponent<FollowCamera>();

  BuildAudio();

  GameObject* catalog = GameObject::Create("Catalog");
  auto* themes = catalog->AddComponent<ThemeCatalog>();
  // One entry per palette keeps the catalog's indexes in step with the palette's. Theme 0 gets 0
  // as its second value, the others 2.
  for (int i = 0; i < ThemePalette::kThemes; ++i) themes->Entries.push_back({nullptr, i == 0 ? 0 : 2});
  auto* roster = catalog->AddComponent<CharacterRoster>();
  roster->Entries = Characters();
  roster->PlayerPrefab = engine::Resources::LoadPrefab(kPlayerPrefab);

  GameObject::Create("Ads")->AddComponent<AdManager>();

  GameObject* ui = GameObject::Create("UI");
  BuildUi(ui->AddComponent<UIRoot>(), camObj->transform());

  GameObject* stage = GameObject::Create("Stage");
  Transform* stageRoot = Child(stage, "Path");
  Transform* oldStage = Child(stage, "OldPath");
  Transform* monsters = Child(stage, "Monsters");
  Transform* chests = Child(stage, "Chests");
  // Pooled objects have a root of their own outside the stage, with holders for tiles, monsters
  // and decorations. Chests get no holder here.
  GameObject* poolObj = GameObject::Create("Pool");
  Transform* pooledTiles = Child(poolObj, "Tiles");
  Transform* pooledMonsters = Child(poolObj, "Monsters");
  Transform* pooledDecorations = Child(poolObj, "Decorations");

  GameObject* tuning = GameObject::Create("Tuning");
  std::vector<engine::Ref<DifficultyConfig>> configs = DifficultyConfig::AddThemeConfigs(*tuning);

  GameObject* gmObj = GameObject::Create("GameManager");
  // The manager, round, builder, crumbler, spawners and pool are components of one object, so they
  // share its lifetime.
  gmObj->AddComponent<GameManager>();
  gmObj->AddComponent<GameRound>();
  auto* builder = gmObj->AddComponent<StageBuilder>();
  builder->TilePrefab = engine::Resources::LoadPrefab(kTilePrefab);
  builder->DecorationPrefab = engine::Resources::LoadPrefab(kDecorationPrefab);
  builder->StageRoot = stageRoot;
  builder->OldStageRoot = oldStage;
  builder->Configs = configs;
  gmObj->AddComponent<TileCrumbler>();
  auto* enemies = gmObj->AddComponent<EnemySpawner>();
  enemies->MonsterPrefab = engine::Resources::LoadPrefab(kMonsterPrefab);
  enemies->Holder = monsters;
  auto* chestSpawner = gmObj->AddComponent<ChestSpawner>();
  chestSpawner->ChestPrefab = engine::Resources::LoadPrefab(kChestPrefab);
  chestSpawner->Holder = chests;
  // The slot number is the look number: slot 0 takes ChestLookName(0), and so on for as many slots
  // as the spawner has.
  for (size_t i = 0; i < chestSpawner->RewardPrefabs.size(); ++i)
    chestSpawner->RewardPrefabs[i] = engine::Resources::LoadPrefab(content::ChestLookName(static_cast<int>(i)));
  auto* pool = gmObj->AddComponent<ObjectPool>();
  pool->TileHolder = pooledTiles;
  pool->MonsterHolder = pooledMonsters;
  pool->DecorationHolder = pooledDecorations;
  // The pool takes its prefabs from the builder so that both work with the same ones. These two
  // lines must stay below the builder's own assignments, or the pool would receive unset
  // references.
  pool->DecorationPrefab = builder->DecorationPrefab;
  pool->TilePrefab = builder->TilePrefab;
}

}  // namespace game
