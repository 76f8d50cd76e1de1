#include "game/round/ChestSpawner.h"

#include "game/round/Chest.h"
#include "game/round/ChestReward.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/round/Tile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace game {

RowData* ChestSpawner::SpawnChest(Tile* tile) {
  Armed = false;
  Count = 0;
  const engine::Vector3 p = tile->PieceAnchor ? tile->PieceAnchor->position() : tile->transform()->position();
  const int d = tile->Row ? tile->Row->Side : 0;
  engine::GameObject* obj = engine::Instantiate(*ChestPrefab, p, engine::Quaternion{});
  obj->transform()->SetParent(Holder, true);

  GameManager* gm = GameManager::Instance();
  const int reward = gm && gm->Config ? gm->Config->PickChestReward() : ExtraHeart;
  auto* chest = obj->GetComponent<Chest>();
  auto* row = obj->GetComponent<RowData>();
  chest->Reward = reward;
  chest->Row = row;
  row->Chest = chest;

  if (reward >= 0 && reward < static_cast<int>(RewardPrefabs.size()) && RewardPrefabs[static_cast<size_t>(reward)]) {
    engine::GameObject* look = engine::Instantiate(*RewardPrefabs[static_cast<size_t>(reward)], obj->transform());
    look->transform()->SetLocalPosition({0, 0, 0});
  }
  if (d == 0) obj->transform()->SetLocalScale({1, 1, 1});
  else if (d == 1) obj->transform()->SetLocalScale({-1, 1, 1});

  row->Kind = ChestRow;
  row->Side = d;
  row->Position = p;
  row->Index = tile->Row ? tile->Row->Index : 0;
  return row;
}

void ChestSpawner::Reset() {
  Armed = false;
  GameManager* gm = GameManager::Instance();
  Threshold = gm && gm->Config ? gm->Config->RollChestDistance() : 0;
}

void ChestSpawner::SetCount(int n) {
  Count = n;
  GameManager* gm = GameManager::Instance();
  if (gm && gm->State != Tutorial && n > Threshold) Armed = true;
}

void ChestSpawner::Clear() {
  if (!Holder) return;
  for (engine::Transform* child : Holder->children()) engine::Destroy(child->gameObject());
}

}  // namespace game
