#include "game/content/ContentNames.h"

#include <cstdio>

namespace content {
namespace {

// Fills the one %d of a format; formats are ours, so the placeholder is known to be there.
std::string Format(std::string_view format, int value) {
  std::string f(format);
  char buf[160];
  std::snprintf(buf, sizeof buf, f.c_str(), value);
  return buf;
}

}  // namespace

std::string ThemeResourceName(int theme, std::string_view suffix) {
  std::string s(kThemePrefix);
  s += std::to_string(theme);
  s += suffix;
  return s;
}

std::string TileLookName(int theme, int parity) {
  return ThemeResourceName(theme, parity == 0 ? kTileLook0Suffix : kTileLook1Suffix);
}

std::string ChestLookName(int reward) { return Format(kChestLookFormat, reward); }

std::string ModelName(int characterIndex, int side) {
  return Format(side == 1 ? kModelSide1Format : kModelSide0Format, characterIndex + 1);
}

std::string MusicName(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

}  // namespace content
