#pragma once
#include <array>
#include <vector>

#include "game/round/ObjectPool.h"
#include "game/round/RowData.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

namespace game {

class Chest;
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
  // A chest tapped open, hidden and kept for the next chest of its reward.
  void Keep(Chest* chest);
  // A chest that opened by itself, kept as well at the end of this frame, where it would have
  // been destroyed: from then on, handles to it and to its components read null, as they would
  // then.
  void Retire(Chest* chest);
  void Awake() override;
  void LateUpdate() override;
  // Builds ahead, aside and hidden, chests of each reward that has a look, to stand in for the
  // first fresh builds of that reward (see Reuse).
  void PrebuildChests();

 private:
  struct Kept {
    ObjectPool::List idle;
    // Built ahead and never placed: taken only where a fresh build would have been made.
    ObjectPool::List spares;
    int ids = 0;         // instance ids a build of such a chest takes
    int lookIdAt = -1;   // its look animation's place among them
    int hits = 0;        // a new one's hits
  };
  std::array<Kept, 5> kept_;
  bool prebuilt_ = false;
  std::vector<engine::Ref<Chest>> retiring_;
  // Placed as Instantiate and the look's build would place a new one.
  engine::GameObject* Reuse(int reward, engine::Vector3 at);
  // A new chest of a reward with a look, as the first of them is built; notes what reusing one takes.
  engine::GameObject* Build(int reward, engine::Vector3 at);
};

}  // namespace game
