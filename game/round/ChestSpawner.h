#pragma once
#include <array>

#include "game/round/RowData.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

namespace game {

class Tile;

// Decides when a populated row holds a chest, and places it.
class ChestSpawner : public engine::MonoBehaviour {
 public:
  std::array<const engine::Prefab*, 5> RewardPrefabs{};
  engine::Ref<engine::Transform> Holder;
  const engine::Prefab* ChestPrefab = nullptr;
  bool Armed = false;
  int Threshold = 0;
  int Count = 0;

  RowData* SpawnChest(Tile* tile);
  void Reset();
  void SetCount(int n);
  int GetCount() const { return Count; }
  void Clear();
  void Disarm() { Armed = false; }
};

}  // namespace game
