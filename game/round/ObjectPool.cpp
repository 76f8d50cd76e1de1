#include "game/round/ObjectPool.h"

namespace game {

void ObjectPool::Park(engine::GameObject* obj, List& list, engine::Transform* holder) {
  if (!obj) return;
  obj->transform()->SetPosition(kParkPosition);
  list.push_back(obj);
  obj->transform()->SetParent(holder, true);
}

engine::GameObject* ObjectPool::TakeFirst(List& list) {
  // Objects destroyed while parked (a stage clear of their holder) are skipped.
  while (!list.empty()) {
    engine::GameObject* obj = list.front().get();
    list.pop_front();
    if (obj) return obj;
  }
  return nullptr;
}

}  // namespace game
