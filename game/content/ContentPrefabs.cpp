/*
 * Assembles game object trees for looks and effects out of sprites held in one shared set of
 * caches. A look fetches its drawing by key, drawing it only if the key is new, then creates a
 * root, sets up its animation and hangs sprites on it at fixed sorting orders. An effect first
 * collects a list of particle kinds and motions, which a common builder turns into child sprites
 * and an animation. Callers get a fresh tree each time, while the pictures behind it are shared
 * until the caches are cleared.
 */
#include "game/content/ContentPrefabs.h"

#include <cmath>
#include <string>
#include <utility>

#include "game/content/CharacterArt.h"
#include "game/content/ColorMath.h"
#include "game/content/ContentNames.h"
#include "game/content/Dice.h"
#include "game/content/EffectAnimation.h"
#include "game/content/EffectArt.h"
#include "game/content/LazyCache.h"
#include "game/content/LookAnimation.h"
#include "game/content/ThemeStyle.h"
#include "game/content/TileArt.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace content {
namespace {

using engine::GameObject;
using SpritePtr = std::shared_ptr<engine::Sprite>;
using C = ColorMath;
using Kind = MonsterArt::Kind;

// Each key holds all the arguments its drawing function takes. A new drawing argument must join
// the key, or two different pictures would share one entry. A new cache also has to be added to
// ClearCache.
struct Caches {
  LazyCache<std::pair<int, int>, SpritePtr> tiles;
  LazyCache<int, SpritePtr> blocks, sides;
  LazyCache<std::pair<int, int>, MonsterArt::Sprites> monsters;
  LazyCache<int, MonsterArt::Sprites> chests;
  LazyCache<std::pair<int, int>, CharacterArt::Sprites> models;
  LazyCache<int, SpritePtr> particles;
};

// The local static is built on the first call, so the caches are ready even if another file's
// static initialiser asks for a prefab.
Caches& cache() {
  static Caches c;
  return c;
}

// The kind picks the drawing, serves as its cache key and, in BuildEffect, decides the layer
// within the effect.
enum ParticleKind { kPuff, kSpark, kRing, kBlob, kSlash, kBurst, kBubble };

// Sprites are cached per kind only, with no colour or size in the key: effects that differ in tint
// share one picture and put the difference in their particle data. The returned reference is meant
// for immediate use, not for keeping across ClearCache.
const SpritePtr& Particle(ParticleKind k) {
  return cache().particles.Get(k, [k] {
    switch (k) {
      case kPuff: return EffectArt::Puff();
      case kSpark: return EffectArt::Spark();
      case kRing: return EffectArt::Ring();
      case kBlob: return EffectArt::Blob();
      case kSlash: return EffectArt::Slash();
      case kBurst: return EffectArt::Burst();
      default: return EffectArt::Bubble();
    }
  });
}

engine::SpriteRenderer* AddSprite(GameObject* go, const SpritePtr& sprite, int order) {
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = sprite;
  r->sortingOrder = order;
  return r;
}

GameObject* SpriteChild(GameObject* parent, std::string_view name, const SpritePtr& sprite, int order) {
  GameObject* go = GameObject::Create(std::string(name), parent->transform());
  AddSprite(go, sprite, order);
  return go;
}

// An effect: one child per particle, shown at age 0 at once.
GameObject* BuildEffect(std::string name, std::vector<std::pair<ParticleKind, EffectAnimation::Particle>> parts,
                        bool upright) {
  GameObject* root = GameObject::Create(std::move(name));
  auto* anim = root->AddComponent<EffectAnimation>();
  anim->upright = upright;
  anim->particles.reserve(anim->particles.size() + parts.size());
  // One pass adds both the child and its motion data, so the nth child made here matches the nth
  // particle. Skipping or reordering only one of them would break that pairing.
  for (auto& [kind, particle] : parts) {
    // Puffs lie lowest at 60, rings at 61 and everything else at 62, so a wide flash doesn't cover
    // the sparks and chunks, whatever their order in the list.
    SpriteChild(root, "Particle", Particle(kind), kEffectOrder + (kind == kPuff ? 0 : kind == kRing ? 1 : 2));
    anim->particles.push_back(particle);
  }
  // This must follow the loop, since it poses the particles just added; before it they have no
  // starting pose from the animation.
  anim->Apply(0);
  return root;
}

using P = EffectAnimation::Particle;

// A monster bursting apart: a flash, a ring, chunks of its colour thrown out and falling, and
// sparks.
GameObject* Burst(std::string name, engine::Color body, engine::Color sparks, std::uint32_t seed) {
  // The jitter comes from a seeded generator, so its draws follow a fixed sequence. Adding or
  // moving a dice call below changes the look of every chunk after it.
  Dice dice(seed);
  const engine::Vector2 centre{0, 0.32f};
  std::vector<std::pair<ParticleKind, P>> parts;
  parts.reserve(2 + 9 + 6);
  parts.push_back({kPuff, {.from = centre, .scaleFrom = 1.5f, .scaleTo = 3.5f, .life = 0.25f, .color = C::WithAlpha(C::Lighten(body, 0.6f), 0.9f)}});
  parts.push_back({kRing, {.from = centre, .scaleFrom = 0.3f, .scaleTo = 1.3f, .life = 0.4f, .color = C::Lighten(body, 0.3f)}});
  for (int i = 0; i < 9; ++i) {
    // Nine chunks at 40 degree steps fill the circle. The jitter of up to 12 degrees either way
    // keeps neighbours between 16 and 64 degrees apart, so they never swap places or overlap in
    // direction.
    const float a = (i * 40.0f + dice.Range(-12, 12)) * engine::Mathf::Deg2Rad;
    const float speed = dice.Range(1.6f, 2.6f);
    // The extra 0.8 upward tilts the whole burst up before gravity takes over; a chunk thrown
    // straight down at 2.0 starts at only -1.2.
    parts.push_back({kBlob, {.from = centre, .velocity = {std::cos(a) * speed, std::sin(a) * speed + 0.8f}, .gravity = 7.0f,
                             .scaleFrom = dice.Range(1.0f, 1.6f), .scaleTo = 0.5f, .life = 0.6f, .color = body}});
  }
  for (int i = 0; i < 6; ++i) {
    // Sparks use no dice: they leave evenly at 30, 90, 150 degrees and so on.
    const float a = (i * 60.0f + 30) * engine::Mathf::Deg2Rad;
    parts.push_back({kSpark, {.from = centre, .velocity = {std::cos(a) * 1.4f, std::sin(a) * 1.4f}, .scaleFrom = 1.2f, .scaleTo = 0.2f,
                              .spin = 540, .delay = 0.05f, .life = 0.45f, .color = sparks}});
  }
  return BuildEffect(std::move(name), std::move(parts), true);
}

}  // namespace

GameObject* ContentPrefabs::TileLook(int theme, int parity) {
  const SpritePtr& s = cache().tiles.Get({theme, parity}, [&] { return TileArt::Tile(theme, parity); });
  GameObject* root = GameObject::Create("TileLook" + std::to_string(parity));
  root->AddComponent<engine::Animator>();
  // Of the looks built here, only tiles turn this setting on.
  root->AddComponent<LookAnimation>()->settings.falls = true;
  SpriteChild(root, "Tile", s, 0);
  return root;
}

GameObject* ContentPrefabs::BlockDecoration(int theme) {
  const SpritePtr& s = cache().blocks.Get(theme, [&] { return TileArt::BlockDecoration(theme); });
  GameObject* root = GameObject::Create("BlockDecoration");
  AddSprite(root, s, 0);
  return root;
}

GameObject* ContentPrefabs::SideDecoration(int theme) {
  const SpritePtr& s = cache().sides.Get(theme, [&] { return TileArt::SideDecoration(theme); });
  GameObject* root = GameObject::Create("SideDecoration");
  // The order is far below the others, and is set here because the decoration has to stay behind
  // every row.
  AddSprite(root, s, kSideDecorationOrder);
  return root;
}

GameObject* ContentPrefabs::MonsterLook(int theme, Kind kind) {
  const MonsterArt::Sprites& s =
      cache().monsters.Get({theme, static_cast<int>(kind)}, [&] { return MonsterArt::Monster(theme, kind); });
  GameObject* root = GameObject::Create(kind == Kind::Right ? "RightMonster" : kind == Kind::Left ? "LeftMonster" : "SpecialMonster");
  root->AddComponent<engine::Animator>();
  auto* look = root->AddComponent<LookAnimation>();
  look->settings.keepUpright = true;
  look->settings.breathe = 0.035f;
  look->settings.lunge = {0, 0.12f, 0};
  SpriteChild(root, "Shadow", s.shadow, kMonsterShadowOrder);
  // The name is a contract: a flash finds the sprites it may tint by it, so the shadow has a
  // different name and keeps its colour.
  SpriteChild(root, kBodyPartName, s.body, kMonsterBodyOrder);
  // A null overlay means the look has no marker child, so code that searches for the marker must
  // accept finding none. When present it hangs directly under the object with the animator.
  if (s.overlay) SpriteChild(root, kTwoHitMarkerName, s.overlay, kMonsterMarkerOrder);
  return root;
}

GameObject* ContentPrefabs::DeathEffect(int theme, Kind kind) {
  const ThemeStyle& s = ThemeStyle::Get(theme);
  const bool right = kind == Kind::Right;
  // Doubling the theme gives each theme and side its own seed: theme 3 uses 7 for right and 6 for
  // left. Special counts as left here, in name, colour and seed alike.
  return Burst(right ? "RightDeath" : "LeftDeath", right ? s.right : s.left, s.accent,
               static_cast<std::uint32_t>(theme * 2 + (right ? 1 : 0)));
}

GameObject* ContentPrefabs::HitEffect() {
  // The one-side reward turning a monster: a golden ring of sparks closing in and a flash.
  const engine::Color gold = C::Hex(0xFFD93D);
  const engine::Vector2 centre{0, 0.32f};
  std::vector<std::pair<ParticleKind, P>> parts;
  parts.reserve(2 + 8);
  parts.push_back({kRing, {.from = centre, .scaleFrom = 1.6f, .scaleTo = 0.4f, .life = 0.35f, .color = gold}});
  parts.push_back({kPuff, {.from = centre, .scaleFrom = 0.5f, .scaleTo = 3.0f, .delay = 0.25f, .life = 0.3f, .color = C::WithAlpha(C::Hex(0xFFFFFF), 0.9f)}});
  for (int i = 0; i < 8; ++i) {
    const float a = i * 45.0f * engine::Mathf::Deg2Rad;
    // Sparks start on a circle of radius 0.55 and fly inwards at 1.5. Over a life of 0.35 that
    // covers 0.525, so they end almost exactly at the centre; speed, radius and life need changing
    // together.
    const engine::Vector2 from{centre.x + std::cos(a) * 0.55f, centre.y + std::sin(a) * 0.55f};
    parts.push_back({kSpark, {.from = from, .velocity = {-std::cos(a) * 1.5f, -std::sin(a) * 1.5f}, .scaleFrom = 1.3f, .scaleTo = 0.5f,
                              .spin = 360, .life = 0.35f, .color = i % 2 ? gold : C::Hex(0xFFFFFF)}});
  }
  return BuildEffect("HitEffect", std::move(parts), true);
}

GameObject* ContentPrefabs::ChestLook(int reward) {
  const MonsterArt::Sprites& s = cache().chests.Get(reward, [&] { return MonsterArt::Chest(reward); });
  GameObject* root = GameObject::Create("ChestLook" + std::to_string(reward));
  root->AddComponent<LookAnimation>()->settings.keepUpright = true;
  // Shadow, chest and sign take orders 8, 9 and 10, the same three layers a monster's shadow, body
  // and marker use.
  SpriteChild(root, "Shadow", s.shadow, kChestOrder - 1);
  SpriteChild(root, "Chest", s.body, kChestOrder);
  SpriteChild(root, "Sign", s.overlay, kChestOrder + 1);
  return root;
}

GameObject* ContentPrefabs::PlayerModel(int characterIndex, int side) {
  // Any side other than 1 becomes 0 before the lookup, so the cache key, the drawing, the object
  // name and the lunge direction all agree, and odd values don't create duplicate entries.
  side = side == 1 ? 1 : 0;
  const CharacterArt::Sprites& s =
      cache().models.Get({characterIndex, side}, [&] { return CharacterArt::Model(characterIndex, side); });
  GameObject* root = GameObject::Create(side == 0 ? "ModelSide0" : "ModelSide1");
  root->AddComponent<engine::Animator>();
  auto* look = root->AddComponent<LookAnimation>();
  look->settings.breathe = 0.025f;
  // The lunge follows the path the model faces: to the right for side 0, to the left for side 1,
  // and slightly up for both.
  look->settings.lunge = {side == 0 ? 0.14f : -0.14f, 0.07f, 0};
  look->settings.flashOnHit = true;
  SpriteChild(root, "Shadow", s.shadow, kPlayerShadowOrder);
  SpriteChild(root, kBodyPartName, s.body, kPlayerBodyOrder);
  return root;
}

GameObject* ContentPrefabs::StrikeEffect(int side, bool heavy) {
  // Right strikes are warm, left ones cool; the left swing is the right one mirrored.
  const float flip = side == 1 ? -1.0f : 1.0f;
  const engine::Color tint = side == 1 ? C::Hex(0xA8DAFF) : C::Hex(0xFFD59A);
  const engine::Vector2 centre{0, 0.36f};
  std::vector<std::pair<ParticleKind, P>> parts;
  // Sized for the particles added below: 11 for a heavy strike, 4 for a light one.
  parts.reserve(heavy ? 3 + 8 : 1 + 3);
  if (heavy) {
    const engine::Color gold = C::Hex(0xFFD93D);
    parts.push_back({kBurst, {.from = centre, .scaleFrom = 0.4f, .scaleTo = 1.5f, .spin = 90 * flip, .life = 0.3f, .color = gold}});
    parts.push_back({kRing, {.from = centre, .scaleFrom = 0.3f, .scaleTo = 1.7f, .life = 0.35f, .color = C::Hex(0xFFFFFF)}});
    parts.push_back({kSlash, {.from = centre, .scaleFrom = 0.7f, .scaleTo = 1.35f, .flipX = flip, .life = 0.22f, .color = tint}});
    for (int i = 0; i < 8; ++i) {
      // These sparks go all the way round, from 22 degrees in steps of 45, so unlike the slash and
      // the burst's spin they aren't mirrored for the left side.
      const float a = (i * 45.0f + 22) * engine::Mathf::Deg2Rad;
      parts.push_back({kSpark, {.from = centre, .velocity = {std::cos(a) * 2.0f, std::sin(a) * 2.0f}, .scaleFrom = 1.2f, .scaleTo = 0.3f,
                                .spin = 400, .delay = 0.03f, .life = 0.35f, .color = gold}});
    }
  } else {
    parts.push_back({kSlash, {.from = centre, .scaleFrom = 0.5f, .scaleTo = 1.05f, .flipX = flip, .life = 0.2f, .color = tint}});
    for (int i = 0; i < 3; ++i) {
      // Angles 30, 70 and 110 form a fan, and flip mirrors only its horizontal part. The 0.4 taken
      // off the vertical speed flattens it: the first spark rises at 1.3 * 0.5 - 0.4 = 0.25
      // instead of 0.65.
      const float a = (30.0f + i * 40) * engine::Mathf::Deg2Rad;
      parts.push_back({kSpark, {.from = centre, .velocity = {std::cos(a) * 1.3f * flip, std::sin(a) * 1.3f - 0.4f}, .scaleFrom = 0.9f,
                                .scaleTo = 0.2f, .spin = 360, .delay = 0.02f, .life = 0.25f, .color = C::Hex(0xFFFFFF)}});
    }
  }
  // Gives HeavyLeft, HeavyRight, HitLeft or HitRight, the same endings as the strike effects'
  // resource names.
  std::string name = std::string(heavy ? "Heavy" : "Hit") + (side == 1 ? "Left" : "Right");
  return BuildEffect(std::move(name), std::move(parts), false);
}

GameObject* ContentPrefabs::ShieldEffect() {
  GameObject* root = GameObject::Create("Shield");
  root->AddComponent<engine::Animator>();
  auto* look = root->AddComponent<LookAnimation>();
  look->settings.pulse = 0.04f;
  look->settings.blinkOnWarning = true;
  // The bubble borrows a particle picture but isn't an animated particle: the look animation on
  // the root drives it. Order 55 puts it over the player's body at 50 and under effects at 60.
  GameObject* bubble = SpriteChild(root, "Bubble", Particle(kBubble), kShieldOrder);
  bubble->transform()->SetLocalPosition({0, 0.42f, 0});
  bubble->transform()->SetLocalScale({1.0f, 1.0f, 1});
  return root;
}

// Drops the cached drawings, so the next request for any key draws again and gets a new sprite.
// Objects built earlier are not touched or rebuilt.
void ContentPrefabs::ClearCache() {
  Caches& c = cache();
  c.tiles.Clear();
  c.blocks.Clear();
  c.sides.Clear();
  c.monsters.Clear();
  c.chests.Clear();
  c.models.Clear();
  c.particles.Clear();
}

}  // namespace content
