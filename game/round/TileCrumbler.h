#pragma once
#include <cstddef>
#include <vector>

#include "game/round/Tile.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

// Makes the tiles the player left behind fall one after another.
class TileCrumbler : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<Tile>> Queue;
  float Interval = 0.05f;
  float Timer = 0;

  // Returns under way at once at the most: a fall's two seconds at the interval, and a burst.
  static constexpr std::size_t kMostReturning = 64;

  void Awake() override;
  void Update() override;
  void Reset();
  engine::IEnumerator ReturnAfter(engine::Ref<engine::GameObject> obj, float delay);
};

}  // namespace game
