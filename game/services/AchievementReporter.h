#pragma once
// Maps the game's lifetime statistics to their achievements. Reporting a statistic's count
// sends every achievement of that statistic its progress, count / target x 100, unclamped and
// with the completion banner on:
//
//   if (AchievementReporter* r = AchievementReporter::Instance())
//     r->ReportProgress(AchievementReporter::kRoundsPlayed, rounds);
//
// There is no memory of what was sent: every call reports every achievement of the statistic.
// A key outside the table reports nothing.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Assets/JXGameCore/Singleton.h"

namespace game {

class AchievementReporter : public jx::Singleton<AchievementReporter> {
 public:
  // Statistic keys.
  static constexpr const char* kCharactersUnlocked = "characters_unlocked";
  static constexpr const char* kRoundsPlayed = "rounds_played";
  static constexpr const char* kMonsters = "monsters_defeated";
  static constexpr const char* kSpecialMonsters = "specials_defeated";
  // Keys of an entry.
  static constexpr const char* kIdKey = "id";
  static constexpr const char* kTargetKey = "target";

  using Entry = std::unordered_map<std::string, std::string>;
  // Looked up by a key's text as it stands: a report builds no string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, std::vector<Entry>, KeyHash, std::equal_to<>> Table;

  void Awake() override { BuildTable(); }
  void BuildTable();
  static Entry CreateEntry(const std::string& id, const std::string& target);
  void ReportProgress(std::string_view statistic, int value);
};

}  // namespace game
