#pragma once
#include "game/round/RowData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

namespace game {

class ThemeResources;
class Tile;

// Puts monsters on the rows the stage builder chooses.
class EnemySpawner : public engine::MonoBehaviour {
 public:
  const engine::Prefab* MonsterPrefab = nullptr;
  engine::Ref<engine::Transform> Holder;
  int SinceSpecial = 0;
  int Specials = 0;

  RowData* SpawnMonster(Tile* tile, int type);
  bool SpecialDue() const { return SinceSpecial > 50; }
  void Clear();
  void Start() override;

 private:
  engine::IEnumerator Prewarm();
  engine::GameObject* NewMonster(engine::Vector3 at);
  int monsterIds_ = 0;  // instance ids a new monster takes
  // ThemeResources::Instance(), looked up once a frame: an extension places its monsters in one
  // frame, and each lookup takes the singleton's lock.
  ThemeResources* Theme();
  engine::Ref<ThemeResources> theme_;
  int themeFrame_ = -1;
};

}  // namespace game
