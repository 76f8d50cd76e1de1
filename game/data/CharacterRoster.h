#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace game {

class Player;

struct CharacterEntry {
  int LevelStep = 0;
  std::uint32_t SpecialValue = 0;
  int Hearts = 1;
};

// The playable characters: unlock levels, hearts, and the player object of the run.
class CharacterRoster : public engine::MonoBehaviour {
 public:
  // Set when the component wakes; null before that and once it is destroyed.
  static CharacterRoster* Instance() { return instance_; }

  const engine::Prefab* PlayerPrefab = nullptr;
  engine::Ref<engine::GameObject> PlayerObject;
  engine::Ref<game::Player> Player;
  std::vector<CharacterEntry> Entries;
  std::vector<int> Thresholds;

  void Awake() override;
  int CountUnlocked() const;
  void Spawn();
  void Respawn();
  void Despawn();

 private:
  static inline engine::Ref<CharacterRoster> instance_;
};

}  // namespace game
