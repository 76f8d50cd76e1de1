#include "game/round/StageBuilder.h"

#include <climits>

#include "game/data/CharacterRoster.h"
#include "game/round/ChestSpawner.h"
#include "game/round/Player.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/EnemySpawner.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/data/LocalStats.h"
#include "game/round/ObjectPool.h"
#include "game/data/ThemeResources.h"
#include "game/round/Tile.h"
#include "game/round/TileCrumbler.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

engine::Vector3 At(const engine::Ref<engine::Transform>& t) { return t ? t->position() : engine::Vector3{}; }

// Every renderer of the object and its descendants, shown or not.
void SetOrders(engine::Transform* t, int order) {
  for (const auto& c : t->gameObject()->components())
    if (auto* r = engine::ComponentCast<engine::SpriteRenderer>(c.get()); r && !c->IsDestroyed()) r->sortingOrder = order;
  for (engine::Transform* child : t->children()) SetOrders(child, order);
}

// A tile pops in: scale 0, then 1 after its turn comes.
void PopIn(engine::Transform* t, float delay) {
  t->SetLocalScale({0, 0, 0});
  tween::DOScale(t, {1, 1, 1}, 0.1f).SetDelay(delay);
}

// Tiles one extension takes: thirteen rows of three; or two turns of nine tiles, each after a
// row of three at most, and nineteen rows between and after them.
constexpr size_t kStraightTiles = 13 * 3;
constexpr size_t kDetourTiles = 2 * (9 + 3) + 19 * 3;
// Pieces stand on every second row.
constexpr size_t kStraightPieces = 13 / 2 + 1;
constexpr size_t kDetourPieces = (2 * (1 + 3) + 19) / 2 + 1;

// Off the screen, as far as 300 pixels beyond its edge, on the side the path left behind: a path
// going right leaves it to the left, one going left to the right. The path ahead reaches off the
// other side.
// The camera and the screen are looked up once for all the points a trim asks about.
class OffScreenBehind {
 public:
  explicit OffScreenBehind(int direction)
      : cam_(engine::Camera::main()),
        width_(engine::Screen::width()),
        height_(engine::Screen::height()),
        direction_(direction) {}
  bool operator()(engine::Vector3 world) const {
    if (!cam_) return false;
    const float x = cam_->WorldToScreenPoint(world, width_, height_).x;
    return direction_ == Direction::Left ? x > static_cast<float>(width_ + 300) : x < -300;
  }

 private:
  engine::Camera* cam_;
  int width_, height_, direction_;
};

}  // namespace

void StageBuilder::Init() {
  Rows.clear();
  // The list only grows while a round lasts: with its room taken once, a long round does not
  // copy every handle kept each time the list fills.
  Rows.reserve(kRowsRoom);
  CrumbleTiles.clear();
  crumbleRows_.clear();
  Blocks.clear();
  blocksCheckedAt_ = kBlocksChecked;
  Decorations.clear();
  PendingRows.clear();
  TurnCount = 0;
  GameManager* gm = GameManager::Instance();
  LocalStats* stats = LocalStats::Instance();
  const int theme = stats ? stats->get_Theme() : 0;
  if (gm) gm->Config = theme >= 0 && theme < static_cast<int>(Configs.size()) ? Configs[static_cast<size_t>(theme)] : nullptr;
}

void StageBuilder::BuildNextChunk() {
  Init();
  GameManager* gm = GameManager::Instance();
  gm->Direction = gm->Config ? gm->Config->PickDirection() : Direction::Right;
  BuildChunk(gm->Direction);
  if (Rows.size() > 1 && Rows[1]) StartAnchor = Rows[1]->PieceAnchor;
}

Tile* StageBuilder::CreateTile(engine::Transform* parent, int parity, int direction, engine::Vector3 position,
                               bool placedByCaller) {
  ObjectPool* const pool = Pool();
  ThemeResources* theme = theme_ ? theme_ : ThemeResources::Instance();
  const int generation = theme ? theme->Generation : -1;
  const ObjectPool::PooledTile pooled = pool ? pool->TakeTile(parity, generation) : ObjectPool::PooledTile{};
  engine::GameObject* obj = pooled.object;
  if (!obj && pool) obj = pool->StandInTile(parity, generation);
  if (!obj) obj = engine::Instantiate(*TilePrefab, position, engine::Quaternion{});
  else if (!placedByCaller) obj->transform()->SetPosition(position);
  obj->transform()->SetParent(parent, true);
  // A pooled tile comes with its components, as noted when it was parked.
  Tile* tile = pooled.object ? pooled.tile : obj->GetComponent<Tile>();
  RowData* row = pooled.object ? pooled.row : obj->GetComponent<RowData>();
  // Set again only where it changed: the handle's check reads the slot table, a new handle the
  // row's own first line.
  if (tile->Row.get() != row) tile->Row = row;
  tile->SetParity(parity, theme);
  // Through the pointer the handle was just checked against.
  row->Index = static_cast<int>(Rows.size());
  row->Side = direction;
  row->Position = position;
  return tile;
}

ObjectPool* StageBuilder::Pool() const {
  if (pool_) return pool_;
  GameManager* gm = GameManager::Instance();
  return gm ? gm->Pool.get() : nullptr;
}

void StageBuilder::BuildRow(engine::Transform* parent, int direction, bool crumble, bool populate) {
  const int n = static_cast<int>(Rows.size());
  // Its position is set below, in either case.
  Tile* centre = CreateTile(parent, n % 2, direction, {}, true);
  engine::Vector3 pos{}, sideA{}, sideB{};
  Tile* last = Rows.empty() ? nullptr : Rows.back().get();
  // A path going right climbs to the north-east, one going left to the north-west.
  if (direction == Direction::Right || direction == Direction::Left) {
    const bool right = direction == Direction::Right;
    if (last) pos = right ? last->CornerPosition(Tile::NE) : last->CornerPosition(Tile::NW);
    centre->transform()->SetPosition(pos);
    sideA = right ? centre->CornerPosition(Tile::NW) : centre->CornerPosition(Tile::NE);
    sideB = right ? centre->CornerPosition(Tile::SE) : centre->CornerPosition(Tile::SW);
  } else {
    centre->transform()->SetPosition({});
  }
  centre->SetSortingOrder(-3 * n);
  Tile* a = CreateTile(parent, 1 - n % 2, direction, sideA);
  a->SetSortingOrder(-3 * n - 1);
  Tile* b = CreateTile(parent, 1 - n % 2, direction, sideB);
  b->SetSortingOrder(-3 * n + 1);
  AddRow(centre, populate);

  if (Rows.size() >= 3 && crumble) {
    const int r = engine::Random::Range(0, 100);
    if (r < 25) CrumbleTiles.insert(CrumbleTiles.end(), {a, centre, b});
    else if (r < 50) CrumbleTiles.insert(CrumbleTiles.end(), {centre, a, b});
    else if (r < 75) CrumbleTiles.insert(CrumbleTiles.end(), {b, centre, a});
    else CrumbleTiles.insert(CrumbleTiles.end(), {b, a, centre});
    crumbleRows_.insert(crumbleRows_.end(), 3, n);  // the three were made for row n
  }

  const int r2 = engine::Random::Range(0, 100);
  if (r2 >= 10) return;
  const int r3 = engine::Random::Range(0, 100);
  const int k1 = engine::Random::Range(1, 30);
  const int k2 = engine::Random::Range(1, 30);
  const float shift = static_cast<float>(k1 + k2) * 0.1f;
  const engine::Vector3 at = r3 >= 50 ? engine::Vector3{sideB.x + shift, sideB.y, sideB.z}
                                      : engine::Vector3{sideA.x - shift, sideA.y, sideA.z};
  ObjectPool* const pool = Pool();
  engine::GameObject* deco = pool ? pool->GetDecoration() : nullptr;
  if (deco) deco->transform()->SetPosition(at);
  else if (pool) deco = pool->SpareDecoration(at);
  if (!deco && DecorationPrefab) deco = engine::Instantiate(*DecorationPrefab, at, engine::Quaternion{});
  if (!deco) return;
  deco->transform()->SetParent(StageRoot, true);
  Decorations.push_back(deco);
}

void StageBuilder::AddRow(Tile* centre, bool populate) {
  Rows.push_back(centre);
  if (populate) PopulateRow();
}

void StageBuilder::PopulateRow() {
  const size_t count = Rows.size();
  if (count < 3 || count % 2 == 1) return;
  Tile* row = Rows.back();
  GameManager* gm = GameManager::Instance();
  if (!InTurn && row->Row && row->Row->Side == Direction::Right && gm->Enemies && gm->Enemies->SpecialDue()) {
    BuildSpecial();
    return;
  }
  RowData* piece = nullptr;
  if (gm->Chests && gm->Chests->Armed) {
    piece = gm->Chests->SpawnChest(row);
  } else {
    int type;
    if (!ScriptedTypes.empty()) {
      type = ScriptedTypes.front();
      ScriptedTypes.erase(ScriptedTypes.begin());
    } else {
      type = gm->Config ? gm->Config->PickMonsterType() : Right;
    }
    piece = gm->Enemies->SpawnMonster(row, type);
  }
  if (piece) PendingRows.push_back(piece);
}

void StageBuilder::BuildSpecial() {
  GameManager* gm = GameManager::Instance();
  BuildRow(StageRoot, gm->Direction, true, false);
  if (RowData* piece = gm->Enemies->SpawnMonster(Rows.back(), Special)) PendingRows.push_back(piece);
  BuildRow(StageRoot, gm->Direction, true, false);
}

engine::GameObject* StageBuilder::NewBlock(const char* name) {
  GameManager* gm = GameManager::Instance();
  engine::GameObject* block = gm && gm->Pool && std::string_view(name) == kBlockName ? gm->Pool->GetBlock() : nullptr;
  if (!block) {
    block = engine::GameObject::Create(name, StageRoot);
    blockIds_ = block->transform()->GetInstanceID() - block->GetInstanceID() + 1;
    return block;
  }
  // As a new one: the ids it takes, the last child of the path, unmoved.
  engine::Object::ReserveInstanceIds(blockIds_);
  engine::Transform* t = block->transform();
  t->SetLocalPosition({});
  t->SetLocalRotation(engine::Quaternion::identity());
  t->SetLocalScale({1, 1, 1});
  t->SetParent(StageRoot, false);
  block->SetActive(true);
  return block;
}

void StageBuilder::AddBlockDecoration(engine::GameObject* block, engine::Vector3 at, int order, bool shrink) {
  ThemeResources* theme = theme_ ? theme_ : ThemeResources::Instance();
  if (!theme || !theme->BlockDecoration) return;
  GameManager* gm = GameManager::Instance();
  ObjectPool* pool = gm ? gm->Pool.get() : nullptr;
  if (pool && (decorationPrefab_ != theme->BlockDecoration || decorationGeneration_ != theme->Generation)) {
    // Kept ones belong to a theme left behind.
    while (engine::GameObject* old = pool->GetBlockDecoration()) engine::Destroy(old);
    decorationPrefab_ = theme->BlockDecoration;
    decorationGeneration_ = theme->Generation;
  }
  engine::GameObject* deco = pool ? pool->GetBlockDecoration() : nullptr;
  if (deco) {
    // Placed as a new one is: a root at the spot, then kept there under the block.
    engine::Object::ReserveInstanceIds(decorationIds_);
    engine::Transform* t = deco->transform();
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale({1, 1, 1});
    t->SetPosition(at);
    deco->SetActive(true);
  } else {
    deco = engine::Instantiate(*theme->BlockDecoration, at, engine::Quaternion{});
    decorationIds_ = ObjectPool::IdsOf(*deco);
  }
  if (shrink) deco->transform()->SetLocalScale({0.988f, 0.988f, 1});
  SetOrders(deco->transform(), order);
  deco->transform()->SetParent(block->transform(), true);
  if (pool) blockDecorations_.push_back({block, deco});
}

void StageBuilder::BuildChunk(int direction) {
  engine::GameObject* block = NewBlock(kBlockName);
  for (int i = 0; i < 3; ++i) BuildRow(block->transform(), direction, false, true);
  const int m = static_cast<int>(Rows.size());
  Tile* middle = Rows[Rows.size() - 2];
  AddBlockDecoration(block, At(middle->BlockAnchor), -3 * m - 2, true);
  Blocks.push_back(block);
}

void StageBuilder::BuildTurn(int d) {
  GameManager* gm = GameManager::Instance();
  engine::GameObject* block = NewBlock(kBlockName);
  InTurn = true;
  if (Rows.size() % 2 == 1) BuildRow(StageRoot, gm->Direction, true, true);
  Tile* w = Rows.back();
  const int base = -3 * static_cast<int>(Rows.size());
  const int p = static_cast<int>(Rows.size() % 2);
  engine::Transform* parent = block->transform();
  auto make = [&](engine::Vector3 at, int parity, int order) {
    Tile* t = CreateTile(parent, parity, d, at);
    t->SetSortingOrder(order);
    return t;
  };
  Tile *t1, *t2, *t3;
  if (d == Direction::Right) {
    t1 = make(w->CornerPosition(Tile::NE), p, base);
    t2 = make(t1->CornerPosition(Tile::NE), 1 - p, base - 1);
    t3 = make(t2->CornerPosition(Tile::NW), p, base - 2);
    make(t1->CornerPosition(Tile::SE), 1 - p, base + 3);
    Tile* t5 = make(t2->CornerPosition(Tile::SE), p, base + 2);
    make(t5->CornerPosition(Tile::NE), 1 - p, base + 1);
    make(t2->CornerPosition(Tile::NE), p, base - 2);
    make(t1->CornerPosition(Tile::NW), 1 - p, base - 1);
    make(t3->CornerPosition(Tile::NE), 1 - p, base - 3);
  } else {
    t1 = make(w->CornerPosition(Tile::NW), p, base);
    t2 = make(t1->CornerPosition(Tile::NW), 1 - p, base - 1);
    t3 = make(t2->CornerPosition(Tile::NE), p, base - 2);
    make(t1->CornerPosition(Tile::SW), 1 - p, base + 1);
    make(t1->CornerPosition(Tile::NE), 1 - p, base - 1);
    Tile* t6 = make(t2->CornerPosition(Tile::SW), p, base);
    make(t6->CornerPosition(Tile::NW), 1 - p, base - 1);
    make(t2->CornerPosition(Tile::NW), p, base - 2);
    make(t3->CornerPosition(Tile::NW), 1 - p, base - 3);
  }
  // The nine tiles were all made with the row count before the turn; the three path tiles
  // join the rows now.
  AddRow(t1, true);
  AddRow(t2, true);
  AddRow(t3, true);
  AddBlockDecoration(block, At(t2->BlockAnchor), base - 5, false);
  Blocks.push_back(block);
  InTurn = false;
}

void StageBuilder::BuildPieceSet() {
  if (Rows.size() < 2) return;
  engine::GameObject* set = NewBlock(kPieceSetName);
  Tile* middle = Rows[Rows.size() - 2];
  AddBlockDecoration(set, At(middle->BlockAnchor), -3 * static_cast<int>(Rows.size()) - 2, true);
  Blocks.push_back(set);
}

void StageBuilder::BuildInitialStage() {
  GameManager* gm = GameManager::Instance();
  const size_t old = CrumbleTiles.size();
  for (int i = 0; i < 20; ++i) BuildRow(StageRoot, gm->Direction, true, true);
  for (size_t j = old; j < CrumbleTiles.size(); ++j)
    if (CrumbleTiles[j]) PopIn(CrumbleTiles[j]->transform(), static_cast<float>(j - old + 1) * 0.015f);
  for (size_t h = 0; h < PendingRows.size(); ++h)
    if (PendingRows[h]) PopIn(PendingRows[h]->transform(), 0.18f + static_cast<float>(h) * 0.14f);
  activation_ = StartCoroutine(Activate());
}

engine::IEnumerator StageBuilder::Activate() {
  co_yield engine::WaitForSeconds(1.0f);
  Active = true;
  // A quick player (or an auto-run chest) can clear rows before the path may grow; catch up now,
  // or the last pending row would leave the round with nothing ahead.
  if (CharacterRoster::Instance() && CharacterRoster::Instance()->Player) Advance(CharacterRoster::Instance()->Player->RowIndex);
}

void StageBuilder::Advance(int q) {
  GameManager* gm = GameManager::Instance();
  if (!Active || gm->State == Tutorial) return;
  TrimBehind(q);
  TrimBlocks();
  TrimDecorations();
  if (static_cast<int>(Rows.size()) - q >= kRowsAhead) return;
  // The theme and the pool stay for the whole extension: they are looked up once.
  theme_ = ThemeResources::Instance();
  pool_ = gm->Pool.get();
  struct Forget {
    StageBuilder& stage;
    ~Forget() {
      stage.theme_ = nullptr;
      stage.pool_ = nullptr;
    }
  } forget{*this};
  const int r = engine::Random::Range(0, 100);
  const bool turn = gm->Config && r < gm->Config->TurnChance;
  if (gm->Pool) {
    gm->Pool->PrefetchTiles(turn ? kDetourTiles : kStraightTiles);
    gm->Pool->PrefetchMonsters(turn ? kDetourPieces : kStraightPieces);
  }
  if (turn) {
    auto turnDirection = [&] { return TurnCount % 2 == 0 ? gm->Direction : gm->OtherDirection(); };
    BuildTurn(turnDirection());
    ++TurnCount;
    for (int i = 0; i < 9; ++i) BuildRow(StageRoot, gm->OtherDirection(), true, true);
    BuildTurn(turnDirection());
    ++TurnCount;
    for (int i = 0; i < 10; ++i) BuildRow(StageRoot, gm->Direction, true, true);
  } else {
    BuildRows(gm->Direction, 5);
    BuildChunk(gm->Direction);
    BuildRows(gm->Direction, 5);
  }
}

void StageBuilder::BuildRows(int direction, int count) {
  for (int i = 0; i < count; ++i) BuildRow(StageRoot, direction, true, true);
}

RowData* StageBuilder::PeekNextRow() const {
  return PendingRows.empty() ? nullptr : PendingRows.front().get();
}

void StageBuilder::PopNextRow() {
  if (!PendingRows.empty()) PendingRows.erase(PendingRows.begin());
}

void StageBuilder::TrimBehind(int q) {
  GameManager* gm = GameManager::Instance();
  TileCrumbler* const crumbler = gm->Crumbler;
  const size_t n = CrumbleTiles.size();
  // The rows kept beside the tiles hold unless the list was changed from outside.
  const bool rowsKnown = crumbleRows_.size() == n;
  if (!rowsKnown) crumbleRows_.resize(n);
  // In place and in order: the tiles kept close up, the rest go to the crumbler. A handle that
  // holds is passed on as it is: one made again from the tile would be the same, read from it.
  engine::Ref<Tile>* const tiles = CrumbleTiles.data();
  int* const rows = crumbleRows_.data();
  if (rowsKnown) {
    // Most often those that go lead (the rows are added in order) and every one after them
    // stays, a tile that lives: the list then only loses its front, moved up in one go.
    size_t gone = 0;
    while (gone < n && rows[gone] < q - 1) ++gone;
    size_t i = gone;
    while (i < n && rows[i] >= q - 1 && tiles[i]) ++i;
    if (i == n) {
      if (crumbler)
        for (size_t k = 0; k < gone; ++k)
          if (tiles[k]) crumbler->Queue.push_back(tiles[k]);
      CrumbleTiles.erase(CrumbleTiles.begin(), CrumbleTiles.begin() + static_cast<std::ptrdiff_t>(gone));
      crumbleRows_.erase(crumbleRows_.begin(), crumbleRows_.begin() + static_cast<std::ptrdiff_t>(gone));
      return;
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const Tile* t = tiles[i];
    if (!t) continue;
    const int row = rowsKnown ? rows[i] : t->Row ? t->Row->Index : INT_MAX;
    if (row < q - 1) {
      if (crumbler) crumbler->Queue.push_back(tiles[i]);
    } else {
      rows[kept] = row;
      tiles[kept++] = tiles[i];
    }
  }
  CrumbleTiles.resize(kept);
  crumbleRows_.resize(kept);
}

void StageBuilder::TrimBlocks() {
  // Checked at each multiple of ten, and where the count passed over one: a detour adds two blocks
  // at once, and the blocks left behind would otherwise stay until the count next met one.
  if (Blocks.empty() || (Blocks.size() % kBlocksChecked != 0 && Blocks.size() < blocksCheckedAt_)) return;
  GameManager* gm = GameManager::Instance();
  // The pool's handle is read once for the whole trim: nothing the trim does destroys the pool.
  ObjectPool* const pool = gm ? gm->Pool.get() : nullptr;
  const OffScreenBehind behind(gm ? gm->Direction : Direction::Right);
  // In place and in order, as the crumbling tiles are: the blocks kept close up.
  size_t kept = 0;
  for (size_t k = 0; k < Blocks.size(); ++k) {
    engine::GameObject* b = Blocks[k];
    if (!b) continue;
    engine::Transform* const bt = b->transform();
    engine::Transform* first = bt->childCount() > 0 ? bt->GetChild(0) : nullptr;
    if (first && behind(first->position())) {
      // Its tiles go back to the pool for the next rows, and so do the block and its
      // decoration; anything else goes with the block.
      if (pool) {
        engine::GameObject* deco = nullptr;
        for (size_t i = 0; i < blockDecorations_.size(); ++i)
          if (blockDecorations_[i].first.get() == b) {
            deco = blockDecorations_[i].second;
            blockDecorations_.erase(blockDecorations_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        // Listed first: handing them back takes them off the block's list.
        parked_.assign(bt->children().begin(), bt->children().end());
        pool->ReturnBlockChildren(parked_, deco);
      }
      if (pool && bt->childCount() == 0 && b->name() == kBlockName) pool->ReturnBlock(b);
      else engine::Destroy(b);
    } else {
      Blocks[kept++] = Blocks[k];
    }
  }
  Blocks.resize(kept);
  blocksCheckedAt_ = (kept / kBlocksChecked + 1) * kBlocksChecked;
}

void StageBuilder::TrimDecorations() {
  if (Decorations.empty() || Decorations.size() % 10 != 0) return;
  GameManager* gm = GameManager::Instance();
  const OffScreenBehind behind(gm->Direction);
  size_t kept = 0;
  for (size_t k = 0; k < Decorations.size(); ++k) {
    engine::GameObject* d = Decorations[k];
    if (!d) continue;
    if (behind(d->transform()->position()) && gm->Pool) gm->Pool->ReturnDecoration(d);
    else Decorations[kept++] = Decorations[k];
  }
  Decorations.resize(kept);
}

void StageBuilder::Clear() {
  if (StageRoot)
    for (engine::Transform* child : StageRoot->children()) engine::Destroy(child->gameObject());
  Rows.clear();
  CrumbleTiles.clear();
  crumbleRows_.clear();
  Blocks.clear();
  blocksCheckedAt_ = kBlocksChecked;
  blockDecorations_.clear();
  Decorations.clear();
  PendingRows.clear();
  Active = false;
  // A round left before its path became active must not grow the stage built after it.
  StopCoroutine(activation_);
  activation_ = {};
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Enemies) gm->Enemies->Clear();
  if (gm && gm->Chests) gm->Chests->Clear();
}

void StageBuilder::DetachStage() {
  if (!StageRoot) return;
  const std::vector<engine::Transform*> children(StageRoot->children().begin(), StageRoot->children().end());
  for (engine::Transform* c : children) c->SetParent(OldStageRoot, true);
}

namespace {
void WalkRenderers(engine::Transform* t, std::vector<engine::SpriteRenderer*>& out) {
  for (engine::Transform* c : t->children()) {
    if (c->childCount() == 0) {
      if (auto* r = c->GetComponent<engine::SpriteRenderer>()) out.push_back(r);
    } else {
      WalkRenderers(c, out);
    }
  }
}
}  // namespace

std::vector<engine::SpriteRenderer*> StageBuilder::CollectDetachedRenderers() const {
  std::vector<engine::SpriteRenderer*> out;
  if (!OldStageRoot) return out;
  for (engine::Transform* top : OldStageRoot->children()) WalkRenderers(top, out);
  return out;
}

void StageBuilder::StartPrewarm() { StartCoroutine(Prewarm()); }

engine::IEnumerator StageBuilder::Prewarm() {
  // Trimming a block lists its children here: nine tiles and a decoration, with room to spare.
  parked_.reserve(32);
  co_yield nullptr;
  // Built at once, aside, and handed out one a frame below in place of the fresh builds: the
  // first round's frames then build nothing for the pool, and every later id stays as it was.
  if (GameManager* gm = GameManager::Instance(); TilePrefab && gm && gm->Pool) gm->Pool->PrebuildTiles(*TilePrefab, kPrewarmTiles);
  // Enough tiles, each with both looks, that a detour in steady play finds them all in the pool.
  for (int i = 0; i < kPrewarmTiles; ++i) {
    GameManager* gm = GameManager::Instance();
    if (TilePrefab && gm && gm->Pool) {
      const ThemeResources* theme = ThemeResources::Instance();
      engine::GameObject* obj = gm->Pool->SpareTile(theme ? theme->Generation : -1);
      if (!obj) {
        obj = engine::Instantiate(*TilePrefab, engine::Vector3{}, engine::Quaternion{});
        if (auto* tile = obj->GetComponent<Tile>()) tile->BuildBothLooks();
      }
      gm->Pool->ReturnTile(obj);
    }
    co_yield nullptr;
  }
}

}  // namespace game
