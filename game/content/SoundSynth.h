#pragma once
#include <memory>

#include "platform/engine/AudioClip.h"

namespace content {

// The game's sound effects, synthesized at 44100 Hz, mono.
class SoundSynth {
 public:
  using ClipPtr = std::shared_ptr<engine::AudioClip>;
  static ClipPtr Click();         // a button
  static ClipPtr HitRight();      // a correct right tap: a high swipe and smack
  static ClipPtr HitLeft();       // a correct left tap: the same, lower
  static ClipPtr Miss();          // a wrong tap: a dull buzz
  static ClipPtr SpecialAlert();  // a special monster is next: a two-tone alarm
  static ClipPtr SpecialClear();  // a special monster beaten: a rising arpeggio with sparkle
  static ClipPtr MeterLoop();     // while the danger meter fills: a heartbeat that loops
  static ClipPtr Start();         // a round starts: a rising sweep into a chord
  static ClipPtr DeathA();        // the player falls: a sinking wah-wah
  static ClipPtr DeathB();        // and lands: a low thump
  static ClipPtr Combo();         // every fifth quick tap: a bright chime
  static ClipPtr LevelComplete(); // a task done: a short fanfare
};

}  // namespace content
