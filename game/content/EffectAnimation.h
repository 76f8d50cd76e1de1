#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace content {

// Plays a short burst: each child of the effect is one particle that flies, turns, grows and
// fades on its own curve. The game destroys the effect some time after it has played out.
class EffectAnimation : public engine::MonoBehaviour {
 public:
  struct Particle {
    engine::Vector2 from{};            // local start position
    engine::Vector2 velocity{};        // units per second
    float gravity = 0;                 // units per second², downwards when positive
    float scaleFrom = 1, scaleTo = 1;  // eased out over the life
    float spin = 0;                    // degrees per second
    float flipX = 1;                   // -1 mirrors the particle
    float delay = 0, life = 0.5f;      // seconds
    engine::Color color = engine::Color::white();
  };
  std::vector<Particle> particles;  // one per child, in child order
  // Effects placed with a tilted rotation still play flat on the screen.
  bool upright = false;

  void Update() override;
  // Puts every particle where it is at that age.
  void Apply(float age);
  // Plays the effect again from its start, as a freshly built one plays: shown at age 0 now, and
  // first moved on the next frame.
  void Restart();

 private:
  float age_ = 0;
  int restartFrame_ = -1;
};

}  // namespace content
