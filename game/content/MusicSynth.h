#pragma once
#include <memory>

#include "platform/engine/AudioClip.h"

namespace content {

// Background music: short tunes of eight bars that loop seamlessly, made of a pad, a bass, a
// lead melody and drums, all synthesized.
class MusicSynth {
 public:
  using ClipPtr = std::shared_ptr<engine::AudioClip>;
  static constexpr int kMenuTracks = 2;
  static constexpr int kGameTracks = 3;
  static ClipPtr Menu(int index);  // calm, with an arpeggio and soft drums
  static ClipPtr Game(int index);  // quicker, with full drums
};

}  // namespace content
