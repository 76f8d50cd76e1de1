#pragma once
#include <deque>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

// Parks idle tiles, monsters and side decorations out of sight for reuse.
class ObjectPool : public engine::MonoBehaviour {
 public:
  using List = std::deque<engine::Ref<engine::GameObject>>;
  static constexpr engine::Vector3 kParkPosition{-100, -100, 0};

  engine::Ref<engine::Transform> TileHolder, MonsterHolder, DecorationHolder;
  List Tiles, Monsters, DecorationObjects;

  engine::GameObject* GetTile() { return TakeFirst(Tiles); }
  engine::GameObject* GetMonster() { return TakeFirst(Monsters); }
  engine::GameObject* GetDecoration() { return TakeFirst(DecorationObjects); }
  void ReturnTile(engine::GameObject* obj) { Park(obj, Tiles, TileHolder); }
  void ReturnMonster(engine::GameObject* obj) { Park(obj, Monsters, MonsterHolder); }
  void ReturnDecoration(engine::GameObject* obj) { Park(obj, DecorationObjects, DecorationHolder); }

  static void Park(engine::GameObject* obj, List& list, engine::Transform* holder);
  static engine::GameObject* TakeFirst(List& list);
};

}  // namespace game
