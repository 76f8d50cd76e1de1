#pragma once
#include <string>
#include <vector>

namespace engine {

// A sound in memory: interleaved float samples.
struct AudioClip {
  std::string name;
  int frequency = 44100;
  int channels = 1;
  std::vector<float> samples;
  float length() const {
    return frequency > 0 && channels > 0 ? static_cast<float>(samples.size()) / channels / frequency : 0;
  }
};

}  // namespace engine
