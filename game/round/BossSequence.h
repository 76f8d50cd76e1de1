#pragma once
#include <optional>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

class Monster;

// A special monster's left/right patterns and its danger meter.
class BossSequence : public engine::MonoBehaviour {
 public:
  static constexpr const char* kPartName = "Body";
  static constexpr size_t kLongestPattern = 8;

  engine::Ref<game::Monster> Monster;
  bool Waiting = false;
  float Meter = 0;
  float MeterMax = 100;
  float Repeats = 0;
  float MeterRate = 0.03f;
  bool Active = false;
  std::vector<engine::Ref<engine::SpriteRenderer>> Parts;
  std::optional<std::vector<bool>> Pattern;
  int Progress = 0;

  ~BossSequence() override;
  void Start() override;
  void Configure();
  void Begin();
  void NewPattern();
  void OnInput(int direction);
  void Complete(int n);
  void Update() override { UpdateMeter(); }
  void UpdateMeter();
  void Flash();

 private:
  engine::IEnumerator NextPatternLater();
  // No pattern on show; its storage is kept for the next.
  void DropPattern();
  std::vector<bool> spare_;
  engine::IEnumerator Unflash();
};

}  // namespace game
