#pragma once
#include <array>

#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Math.h"

namespace game {

struct ThemeColors {
  engine::Color Background;
  engine::Color Text;
  engine::Color Accent;
};

// The three colours of each of the nine themes.
class ThemePalette : public jx::Singleton<ThemePalette> {
 public:
  static constexpr int kThemes = 9;
  std::array<ThemeColors, kThemes> Colors = Defaults();

  static std::array<ThemeColors, kThemes> Defaults();
};

}  // namespace game
