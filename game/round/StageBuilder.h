#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/round/RowData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace game {

class Tile;
class DifficultyConfig;
class ObjectPool;
class ThemeResources;

// Generates the path the player climbs and keeps it long enough ahead.
class StageBuilder : public engine::MonoBehaviour {
 public:
  // Names of the containers of chunks and turns, and of decoration-only sets.
  static constexpr const char* kBlockName = "Block";
  static constexpr const char* kPieceSetName = "PieceSet";
  static constexpr int kRowsAhead = 30;
  static constexpr int kPrewarmTiles = 64;
  // Room for the rows of a long round, taken at its start (see Init).
  static constexpr size_t kRowsRoom = 4096;

  const engine::Prefab* TilePrefab = nullptr;
  engine::Ref<engine::Transform> StageRoot;
  engine::Ref<engine::Transform> OldStageRoot;
  engine::Ref<engine::Transform> StartAnchor;
  std::vector<engine::Ref<DifficultyConfig>> Configs;
  const engine::Prefab* DecorationPrefab = nullptr;
  std::vector<int> ScriptedTypes;
  std::vector<engine::Ref<RowData>> PendingRows;
  int TurnCount = 0;
  std::vector<engine::Ref<Tile>> Rows;
  std::vector<engine::Ref<Tile>> CrumbleTiles;
  std::vector<engine::Ref<engine::GameObject>> Blocks;
  std::vector<engine::Ref<engine::GameObject>> Decorations;
  bool Active = false;
  bool InTurn = false;

  void Init();
  void BuildNextChunk();
  void BuildInitialStage();
  void Advance(int playerRow);
  RowData* PeekNextRow() const;
  void PopNextRow();
  void Clear();
  void BuildPieceSet();
  void DetachStage();
  std::vector<engine::SpriteRenderer*> CollectDetachedRenderers() const;
  void StartPrewarm();

  void BuildRow(engine::Transform* parent, int direction, bool crumble, bool populate);
  // `position` is also the row's; with `placedByCaller` a pooled tile is not moved there, as the
  // caller sets its position right after (moving it first would be undone).
  Tile* CreateTile(engine::Transform* parent, int parity, int direction, engine::Vector3 position,
                   bool placedByCaller = false);
  void AddRow(Tile* centre, bool populate);
  void PopulateRow();
  void BuildSpecial();
  void BuildChunk(int direction);
  void BuildTurn(int direction);
  void TrimBehind(int playerRow);
  void TrimBlocks();
  void TrimDecorations();
  void BuildRows(int direction, int count);

 private:
  engine::GameObject* NewBlock(const char* name);
  void AddBlockDecoration(engine::GameObject* block, engine::Vector3 at, int order, bool shrink);
  engine::IEnumerator Activate();
  engine::IEnumerator Prewarm();

  engine::Coroutine activation_;
  // Blocks are checked for those left behind at each ten (see TrimBlocks): the count at which they
  // next are, the first multiple of ten above the count kept at the last check.
  static constexpr size_t kBlocksChecked = 10;
  size_t blocksCheckedAt_ = kBlocksChecked;
  // The row of each of CrumbleTiles, beside it: trimming reads these, not the tiles, which may
  // not have been touched for many frames.
  std::vector<int> crumbleRows_;
  std::vector<engine::Transform*> parked_;  // a trimmed block's children, reused between trims
  // Each block on the path with its decoration, which goes back to the pool with it.
  std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>> blockDecorations_;
  // What the kept decorations were built from, and the instance ids a new block and a new
  // decoration take.
  const engine::Prefab* decorationPrefab_ = nullptr;
  int decorationGeneration_ = -1;
  int blockIds_ = 0;
  ThemeResources* theme_ = nullptr;  // while an extension is built
  // The game's pool, kept in pool_ while an extension is built, else looked up each time.
  ObjectPool* Pool() const;
  ObjectPool* pool_ = nullptr;
  int decorationIds_ = 0;
};

}  // namespace game
