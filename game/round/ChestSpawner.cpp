#include "game/round/ChestSpawner.h"

#include "game/round/Chest.h"
#include "game/round/ChestReward.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/round/Tile.h"
#include "game/content/LookAnimation.h"
#include "platform/tween/TweenKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace game {
namespace {
// Six monsters at the least stand between two chests (fourteen rows), and after a detour the path
// reaches up to 56 rows ahead of the player: four of one reward can be on it at once, none opened.
constexpr int kSpareChests = 4;
}  // namespace

void ChestSpawner::Awake() {
  // Room for the chests kept at load: the first one of each reward kept in a round allocates nothing.
  for (Kept& k : kept_) {
    k.idle.reserve(1);
    k.spares.reserve(kSpareChests);
  }
  retiring_.reserve(4);
}

RowData* ChestSpawner::SpawnChest(Tile* tile) {
  Armed = false;
  Count = 0;
  const engine::Vector3 p = tile->PieceAnchor ? tile->PieceAnchor->position() : tile->transform()->position();
  const int d = tile->Row ? tile->Row->Side : 0;
  GameManager* gm = GameManager::Instance();
  // Building a chest draws nothing from the random source: the reward may be drawn first.
  const int reward = gm && gm->Config ? gm->Config->PickChestReward() : ExtraHeart;
  const bool hasLook =
      reward >= 0 && reward < static_cast<int>(RewardPrefabs.size()) && RewardPrefabs[static_cast<size_t>(reward)];
  engine::GameObject* obj = hasLook ? Reuse(reward, p) : nullptr;
  if (!obj) obj = hasLook ? Build(reward, p) : engine::Instantiate(*ChestPrefab, p, engine::Quaternion{});
  obj->transform()->SetParent(Holder, true);

  auto* chest = obj->GetComponent<Chest>();
  auto* row = obj->GetComponent<RowData>();
  chest->Reward = reward;
  chest->Row = row;
  row->Chest = chest;

  if (d == 0) obj->transform()->SetLocalScale({1, 1, 1});
  else if (d == 1) obj->transform()->SetLocalScale({-1, 1, 1});

  row->Kind = ChestRow;
  row->Side = d;
  row->Position = p;
  row->Index = tile->Row ? tile->Row->Index : 0;
  return row;
}

engine::GameObject* ChestSpawner::Build(int reward, engine::Vector3 at) {
  engine::GameObject* obj = engine::Instantiate(*ChestPrefab, at, engine::Quaternion{});
  engine::GameObject* look = engine::Instantiate(*RewardPrefabs[static_cast<size_t>(reward)], obj->transform());
  look->transform()->SetLocalPosition({0, 0, 0});
  Kept& k = kept_[static_cast<size_t>(reward)];
  k.ids = ObjectPool::IdsOf(*obj);
  auto* anim = look->GetComponent<content::LookAnimation>();
  k.lookIdAt = anim ? anim->GetInstanceID() - obj->GetInstanceID() : -1;
  if (auto* chest = obj->GetComponent<Chest>()) k.hits = chest->Hits;
  return obj;
}

void ChestSpawner::PrebuildChests() {
  if (prebuilt_ || !ChestPrefab) return;
  prebuilt_ = true;
  if (Holder) Holder->ReserveChildren(kept_.size() * kSpareChests);  // placing chests makes them its children
  engine::Object::AsideIds aside;  // ids of their own: what play makes later keeps its ids
  for (size_t reward = 0; reward < kept_.size(); ++reward)
    if (RewardPrefabs[reward] && kept_[reward].ids == 0)
      for (int i = 0; i < kSpareChests; ++i) ObjectPool::Hide(Build(static_cast<int>(reward), {}), kept_[reward].spares);
}

engine::GameObject* ChestSpawner::Reuse(int reward, engine::Vector3 at) {
  Kept& k = kept_[static_cast<size_t>(reward)];
  engine::GameObject* obj = ObjectPool::TakeFirst(k.idle);
  if (!obj) obj = ObjectPool::TakeFirst(k.spares);
  if (!obj) return nullptr;
  const int first = engine::Object::ReserveInstanceIds(k.ids);
  engine::Transform* t = obj->transform();
  t->SetLocalPosition(at);
  t->SetLocalRotation(engine::Quaternion::identity());
  t->SetLocalScale({1, 1, 1});
  // Its tweens were stopped as it was kept (see Keep). The kill stays for anything that tweens a
  // hidden chest; finding none costs one read.
  tween::Kill(t);
  obj->SetActive(true);
  // Its state as built.
  if (auto* chest = obj->GetComponent<Chest>()) {
    chest->Hits = k.hits;
    chest->InitialHits = 0;
    chest->Timer = 0;
    chest->Armed = false;
    chest->Opened = false;
  }
  if (k.lookIdAt >= 0 && t->childCount() > 0)
    if (auto* anim = t->GetChild(0)->GetComponent<content::LookAnimation>()) anim->Restart(first + k.lookIdAt);
  return obj;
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

void ChestSpawner::Keep(Chest* chest) {
  const int reward = chest ? chest->Reward : -1;
  // Only a chest whose reward has a look was built to be kept.
  if (reward < 0 || reward >= static_cast<int>(kept_.size()) || kept_[static_cast<size_t>(reward)].ids == 0) {
    if (chest) engine::Destroy(chest->gameObject());
    return;
  }
  tween::Kill(chest->transform());
  ObjectPool::Hide(chest->gameObject(), kept_[static_cast<size_t>(reward)].idle);
}

void ChestSpawner::Retire(Chest* chest) {
  if (chest) retiring_.push_back(chest);
}

void ChestSpawner::LateUpdate() {
  PrebuildChests();
  for (const auto& ref : retiring_) {
    Chest* chest = ref;
    if (!chest) continue;
    // As for a retired special: the chest and its components. Its look, a child, is left as it
    // is: the look's animation holds handles to its own renderers.
    engine::GameObject* go = chest->gameObject();
    go->RenewHandles();
    for (const auto& c : go->components())
      if (!c->IsDestroyed()) c->RenewHandles();
    Keep(chest);
  }
  retiring_.clear();
}

void ChestSpawner::Clear() {
  // Chests about to be kept go with the rest: a destroy asked for now must not be lost with
  // their old handles.
  retiring_.clear();
  if (!Holder) return;
  for (engine::Transform* child : Holder->children()) engine::Destroy(child->gameObject());
}

}  // namespace game
