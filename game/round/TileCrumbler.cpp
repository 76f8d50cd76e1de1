#include "game/round/TileCrumbler.h"

#include <array>

#include "game/round/GameManager.h"
#include "game/round/ObjectPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace game {

void TileCrumbler::Awake() {
  // The returns' frames are built and dropped once here, so that the coroutine pool holds their
  // room before the first round needs it.
  std::array<engine::IEnumerator, kMostReturning> frames;
  for (auto& f : frames) f = ReturnAfter({}, 0);
}

void TileCrumbler::Update() {
  if (Queue.empty()) return;
  if (Timer > 0) {
    Timer -= engine::Time::deltaTime();
    return;
  }
  engine::Ref<Tile> oldest = Queue.front();
  Queue.erase(Queue.begin());
  if (oldest) {
    oldest->PlayFall();
    StartCoroutine(ReturnAfter(oldest->gameObject(), 2.0f));
  }
  // A burst of trimmed rows must not leave the crumbling behind the player.
  if (Queue.size() >= 11) {
    const size_t drop = Queue.size() - 9;
    for (size_t i = 0; i < drop; ++i)
      if (Queue[i]) StartCoroutine(ReturnAfter(Queue[i]->gameObject(), 0.01f));
    Queue.erase(Queue.begin(), Queue.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  Timer = Interval;
}

void TileCrumbler::Reset() {
  for (auto& t : Queue)
    if (t) StartCoroutine(ReturnAfter(t->gameObject(), 0.01f));
  Queue = {};
}

engine::IEnumerator TileCrumbler::ReturnAfter(engine::Ref<engine::GameObject> obj, float delay) {
  co_yield engine::WaitForSeconds(delay);
  GameManager* gm = GameManager::Instance();
  if (obj && gm && gm->Pool) gm->Pool->ReturnTile(obj);
}

}  // namespace game
