#pragma once
#include <array>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/DateTime.h"

namespace game {

// The UI canvas, in logical pixels from the bottom left.
inline constexpr int kCanvasWidth = 720;
inline constexpr int kCanvasHeight = 1280;

class GameUtil {
 public:
  // A task's description: the key of its id, the count in its placeholder, unit words by count.
  static constexpr const char* kTaskKeyPrefix = "task.";
  static constexpr const char* kCountPlaceholder = "count";
  static constexpr std::array<const char*, 5> kUnitWords = {"round", "monster", "point", "second", "time"};
  static constexpr const char* kUnitKeyPrefix = "unit.";
  static constexpr const char* kPluralSuffix = ".many";
  static constexpr const char* kSingularSuffix = ".one";

  // The start of the local day, in seconds since 1970 of the local clock, plus the fraction of
  // the current second.
  static double DayStartSeconds();
  static double DayStartSeconds(const jx::DateTime& localNow);
  // Whether a live touch, or else the mouse, is over a raycast-target graphic of the canvas.
  static bool IsPointerOverUI();
  static std::string FormatTaskText(int taskId, int count);
  // Every "{word}" of text becomes the word's unit text, singular for 0 and 1, else plural.
  static std::string ApplyUnitWord(const std::string& text, std::string_view word, int count);
};

}  // namespace game
