#pragma once
#include <array>
#include <span>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/SpriteRenderer.h"

namespace content {

// Brings a look to life from its animator's triggers: the attack lunge, the hit shake, the
// tiles' falls and the shield's warning, plus an idle breathing. Moves only its own object, and
// only while a move plays, so the game stays free to place the look's parents.
class LookAnimation : public engine::MonoBehaviour {
  // First, so that it sits beside the base's enabled flag: taking a look from a pool reads both.
  // Set by a restore once started (before, a trigger set tells no one); any frame played, any
  // trigger or the start clears it.
  bool restored_ = false;
  // Then everything a restart reads and writes, so that it finds them in the line after the
  // base's; what only playing reads (the settings, the parts) comes after.
  //
  // A trigger may have been set since the last restore: always until the look has started and
  // told its animator to say so.
  bool triggered_ = true;
  bool started_ = false;
  bool fallAway_ = false;
  bool moving_ = false;  // a lunge, shake or fall owns the position
  bool partsGathered_ = false;
  float age_ = 0;
  float phase_ = 0;
  int restartFrame_ = -1;
  float fallAt_ = -1, attackAt_ = -1, hitAt_ = -1, warnAt_ = -1;
  engine::Ref<engine::Animator> animator_;  // its own, found at the start

 public:
  struct Settings {
    bool keepUpright = false;    // undoes a mirrored parent, so that side cues keep their side
    float breathe = 0;           // vertical stretch of the idle breathing
    float pulse = 0;             // even scale pulse (the shield)
    bool falls = false;          // answers the two fall triggers
    engine::Vector3 lunge{};     // the attack moves this far and back; zero: no attack move
    bool flashOnHit = false;     // the hit shakes the look and tints its body red
    bool blinkOnWarning = false; // the shield warning blinks the look
  };
  Settings settings;

  void Start() override;
  void Update() override;
  // Back to the look as it was built, for a look that is used again: no move, fall or warning
  // under way, no trigger pending, every renderer in its own colour.
  void Restore();
  // Nothing has moved, tinted or triggered the look since it was last restored: restoring it
  // again would change nothing. Speaks for what the look does itself; a caller that moves or
  // tints its parts restores it outright.
  bool Restored() const { return restored_; }
  // Restored, and playing from the start as a fresh look with that instance id would: its
  // breathing phase, its age 0, awake, and first moved on the next frame.
  void Restart(int instanceId);
  // Fetches ahead what Restart reads and writes of the look animation itself; changes nothing.
  void PrefetchRestart() const;

 private:
  void SetAlpha(float a);
  void SetBodyTint(engine::Color c);
  // The look's renderers with their colour as built, gathered at the first need: a look's
  // parts do not change once it is built.
  struct Part {
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Color color;
    bool body;
  };
  // Most looks have a few renderers: those are kept in place, so a fresh look's first fade or
  // tint allocates nothing; a larger look keeps its list in `moreParts_`.
  static constexpr size_t kPartsInPlace = 4;
  std::span<const Part> Parts();
  std::array<Part, kPartsInPlace> partsInPlace_{};
  std::vector<Part> moreParts_;
  size_t partCount_ = 0;
  engine::Vector3 home_{};
  engine::Vector3 homeEuler_{};
};

}  // namespace content
