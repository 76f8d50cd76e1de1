#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "game/round/RingQueue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace game {

class Monster;
class RowData;
class Tile;

// Parks idle tiles, monsters and side decorations out of sight for reuse, and keeps the
// effects that have played for the next of their kind.
class ObjectPool : public engine::MonoBehaviour {
 public:
  using List = RingQueue<engine::Ref<engine::GameObject>>;
  static constexpr engine::Vector3 kParkPosition{-100, -100, 0};

  engine::Ref<engine::Transform> TileHolder, MonsterHolder, DecorationHolder;
  List Tiles, Monsters, DecorationObjects;
  // Trimmed blocks of the path and their decorations: hidden roots, each kept on its own, so
  // that switching one on or off touches no children.
  List Blocks, BlockDecorations;

  engine::GameObject* GetTile();
  // The first parked tile, or one just behind it that shows the look of that parity already, so
  // that placing it switches no looks. Only tiles with both looks built for the theme's
  // `generation` are passed over or taken out of turn: which looks get built, and when, is the
  // same as in taking the first. What that asks of each tile was noted as it was parked.
  engine::GameObject* GetTile(int parity, int generation) { return TakeTile(parity, generation).object; }
  static constexpr size_t kParityLookahead = 4;
  // The same with the tile's Tile and RowData, as noted when it was parked (a tile's components
  // stay while it lives): placing it then reads none of its object's component list.
  struct PooledTile {
    engine::GameObject* object = nullptr;
    Tile* tile = nullptr;
    RowData* row = nullptr;
  };
  PooledTile TakeTile(int parity, int generation);
  // Fetches ahead what taking the next `count` tiles and placing them reads (see Tile::Prefetch).
  void PrefetchTiles(size_t count);
  // The same for the next `count` monsters (see Monster::Prefetch).
  void PrefetchMonsters(size_t count);
  engine::GameObject* GetMonster() { return TakeFirst(Monsters); }
  // The first parked monster, or one just behind it that shows the look of `type` (Right or
  // Left) already, so that placing it switches no looks. Only monsters with both ordinary looks
  // built from the prefabs of the theme's `generation` are passed over or taken out of turn:
  // which looks get built, and when, is the same as in taking the first.
  engine::GameObject* GetMonster(int type, const engine::Prefab* right, const engine::Prefab* left, int generation);
  static constexpr size_t kTypeLookahead = 3;
  engine::GameObject* GetDecoration() { return TakeFirst(DecorationObjects); }
  void ReturnTile(engine::GameObject* obj);
  // A trimmed block's children, in order: each with a Tile as ReturnTile takes it, `decoration`
  // (where it is one of them) as ReturnBlockDecoration does; any other stays where it is. Each
  // one's components are looked up once, and the holder's handle once for them all.
  void ReturnBlockChildren(std::span<engine::Transform* const> children, engine::GameObject* decoration);
  // A monster returned before it was ever placed (the spawner's prewarm) gets its looks, built aside.
  void ReturnMonster(engine::GameObject* obj);
  void ReturnDecoration(engine::GameObject* obj) { Park(obj, DecorationObjects, DecorationHolder); }
  // Side decorations are built from this prefab; its look is that of the theme chosen when built.
  const engine::Prefab* DecorationPrefab = nullptr;
  // In place of a fresh build of DecorationPrefab at `at`, where no trimmed one is left: one
  // built ahead, placed as Instantiate places it, taking the ids that build would have taken.
  // Null when none is left.
  engine::GameObject* SpareDecoration(engine::Vector3 at);
  // The trimmed side decorations and the spares of a theme left behind are destroyed (taking no
  // ids); the spares of the theme now chosen are built.
  void DropDecorations();
  // Builds ahead, out of sight, the side decorations steady play builds fresh (kSpareDecorations),
  // once for each theme.
  void PrebuildDecorations();
  // The same where spares were used: up to kSpareDecorations again, at a round's start.
  void RestockDecorations();

  // Builds ahead, aside and hidden, `count` tiles of the prefab (less those still kept), each
  // with the looks of both parities of the loaded theme and none shown: as a fresh build that
  // gets both looks and is parked leaves it (see StageBuilder::Prewarm).
  void PrebuildTiles(const engine::Prefab& prefab, int count);
  // In place of such a fresh build at the origin: one built ahead, switched on there, taking the
  // ids the build and its two looks would have taken. Null when none is left, or when theirs are
  // the looks of another theme than the one of `generation` (they are then all dropped).
  engine::GameObject* SpareTile(int generation);

  // Tiles built ahead, aside and hidden, each with both looks of the loaded theme, to stand in for
  // the path's fresh builds where the pool has no tile left (see StageBuilder::CreateTile).
  const engine::Prefab* TilePrefab = nullptr;
  // Enough for the fresh builds of a round: the most one of the benches' rounds built was 288
  // (a detour at each extension), and a few more in steady play later on.
  static constexpr int kStandInTiles = 320;
  // In place of a fresh build at the origin that shows the look of `parity` (0 or 1): one built
  // ahead, switched on and showing none, taking the ids the build and that look would have taken;
  // the other look takes its ids when first shown, as its build would then. Null when none is
  // left, or when theirs are the looks of another theme than the one of `generation`.
  engine::GameObject* StandInTile(int parity, int generation);
  // Builds stand-ins up to kStandInTiles, those of a theme left behind dropped first (taking no ids).
  void RestockTiles();

  // A special takes the monster it stands on for good, and later placements build new ones in
  // its place. Cleared specials are kept with their look for the next special (Specials), and a
  // monster the pool would have lost to one waits among the spares to stand in for such a new
  // build (see EnemySpawner::SpawnMonster).
  List Specials, SpareMonsters;
  // Parked among the specials at the end of this frame, where it would have been destroyed; from
  // then on, handles to it read null as they would then.
  void RetireSpecial(engine::GameObject* obj);

  engine::GameObject* GetBlock() { return TakeFirst(Blocks); }
  engine::GameObject* GetBlockDecoration() { return TakeFirst(BlockDecorations); }
  void ReturnBlock(engine::GameObject* obj) { Hide(obj, Blocks); }
  void ReturnBlockDecoration(engine::GameObject* obj) { Hide(obj, BlockDecorations); }

  static void Park(engine::GameObject* obj, List& list, engine::Transform* holder);
  // Off its parent and switched off.
  static void Hide(engine::GameObject* obj, List& list);
  static engine::GameObject* TakeFirst(List& list);

  // An effect of the prefab played at a world position and rotation, as Instantiate places it,
  // starting over as a fresh one would. It is hidden for reuse `lifetime` seconds later, where a
  // fresh one would have been destroyed; one whose parent was destroyed meanwhile is gone.
  engine::GameObject* PlayEffect(const engine::Prefab& prefab, engine::Vector3 at, engine::Quaternion rotation,
                                 float lifetime);
  // Through the game's pool; without one (a scene under test), a fresh effect destroyed after
  // its lifetime.
  static engine::GameObject* Effect(const engine::Prefab& prefab, engine::Vector3 at, engine::Quaternion rotation,
                                    float lifetime);

  // Builds ahead, out of sight, the effects steady play has playing at once (see kPrebuilt):
  // those of the game at its first frame, those of a theme when it is loaded. Play still builds
  // more when it needs more.
  void PrebuildEffects();
  void LateUpdate() override;

  // Instance ids count every object made in the process, and looks take their breathing phase
  // from theirs. A build used again takes, in place of a fresh build, the ids that one would
  // have taken, so that everything made later keeps the ids (and the look) it always had.
  // IdsOf is how many a build took (root first, as builders make it); they are taken again with
  // engine::Object::ReserveInstanceIds.
  static int IdsOf(const engine::GameObject& root);

 private:
  struct EffectKind {
    const engine::Prefab* prefab;
    List idle;
    // Built ahead and not played yet: taken only where a fresh build would have been made, so
    // that the played ones are used again in the order they always were.
    List spares;
    int ids;  // taken by one build
    bool prebuilt = false;
  };
  struct Playing {
    engine::Ref<engine::GameObject> effect;
    EffectKind* kind;
    float until;
  };
  EffectKind& KindOf(const engine::Prefab& prefab);
  void Prebuild(const engine::Prefab* prefab, int count);
  void ReserveQueues();
  bool queuesReserved_ = false;
  int prebuiltGeneration_ = -1;  // of the theme whose effects are built
  List spareDecorations_;
  List spareTiles_;
  int spareTileIds_ = 0;  // taken by one build with its two looks
  List standIns_;
  int standInGeneration_ = -1;  // of the theme whose looks they have
  int standInIds_ = 0;          // taken by one build without its looks
  int lookIds_[2] = {};         // taken by the build of each look
  int spareDecorationIds_ = 0;  // taken by one build
  // The theme the spares were built for: its Generation and the chosen theme the prefab reads.
  int spareGeneration_ = -1, spareTheme_ = -1;
  // Builds spare decorations, aside, up to kSpareDecorations.
  void TopUpDecorations();
  // The first `count` objects of the list into fetching_, with their transforms, component
  // lists and the first `componentBytes` of each component fetched.
  void FetchObjects(const List& list, size_t count, size_t componentBytes);
  std::deque<EffectKind> effectKinds_;  // a deque: Playing entries point into it
  std::vector<Playing> playing_;
  std::vector<engine::Ref<engine::GameObject>> retiring_;
  std::vector<engine::GameObject*> fetching_;  // kept between calls of PrefetchTiles
  std::vector<Tile*> fetchingTiles_;
  // Beside each of Tiles, in the same order, what GetTile asks of it, noted as it was parked: the
  // lookahead then reads none of the tiles it passes over. A note holds for the tile it names
  // (a tile does not change while parked); where the queue was changed from outside, the notes
  // are made again, naming no tile, and those tiles are read.
  struct TileNote {
    const engine::GameObject* object = nullptr;
    Tile* tile = nullptr;  // its components
    RowData* row = nullptr;
    int generation = 0;      // its looks' LooksGeneration
    std::int8_t shown = -1;  // Tile::ShownParity
    bool both = false;       // Tile::HasBothLooks(generation)
  };
  static_assert(sizeof(TileNote) == 32, "a power of two: the ring finds a note by a mask");
  RingQueue<TileNote> tileNotes_;
  void SyncTileNotes();
  // ReturnTile with the holder's handle read.
  void ParkTile(engine::GameObject* obj, Tile* tile, engine::Transform* holder);
  // Of the i-th parked tile, live: from its note where that names it, else from the object.
  PooledTile Taken(size_t i, engine::GameObject* obj) const;
  PooledTile TakeFirstTile();
  // Takes the i-th parked tile, `obj`, whose note names it, with the note.
  PooledTile TakeNoted(size_t i, engine::GameObject* obj, const TileNote& note) {
    const PooledTile taken{obj, note.tile, note.row};
    if (i == 0) {
      Tiles.pop_front();
      tileNotes_.pop_front();
    } else {
      tileNotes_.Take(i);
      Tiles.Take(i);
    }
    return taken;
  }
  PooledTile TakeUnnotedTile(size_t i, int parity, int generation);
  // TakeTile in every case.
  PooledTile TakeTileAnyway(int parity, int generation);
  std::vector<Monster*> fetchingMonsters_;
};

// Inline for the most common case, a tile among the first few whose notes name them all: the
// rest, as where the lookahead ends without one, out of line.
inline ObjectPool::PooledTile ObjectPool::TakeTile(int parity, int generation) {
  const size_t size = Tiles.size();
  if (tileNotes_.size() == size) [[likely]] {
    const size_t n = size < kParityLookahead ? size : kParityLookahead;
    for (size_t i = 0; i < n; ++i) {
      engine::GameObject* go = Tiles[i];
      const TileNote& note = tileNotes_[i];
      // A note's both holds only with its tile.
      if (!go || note.object != go || !note.both || note.generation != generation) break;
      if (note.shown == parity) return TakeNoted(i, go, note);
    }
  }
  return TakeTileAnyway(parity, generation);
}

}  // namespace game
