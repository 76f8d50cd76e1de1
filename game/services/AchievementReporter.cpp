/*
 * Turns a statistic's running count into percentage progress for the achievements tied to it.
 * BuildTable, run from Awake, copies the fixed rows into Table, and ReportProgress later reads
 * only Table, parsing each target's text before it sends the percentage to the game centre
 * service. Until the table is built, a report finds no statistic and sends nothing.
 */
#include "game/services/AchievementReporter.h"

#include <charconv>

#include "Assets/JXGameCore/GameCenterService.h"
#include "platform/engine/Debug.h"

namespace game {

namespace {

// The targets as the game centre's achievements are configured. Some statistics share a
// target text: the first rounds, the first special monsters and the second character unlock
// are all five.
constexpr const char* kTargetA = "2";
constexpr const char* kTargetB = "5";
constexpr const char* kTargetC = "10";
constexpr const char* kTargetD = "20";
constexpr const char* kTargetE = "32";
constexpr const char* kTargetF = "50";
constexpr const char* kTargetG = "200";
constexpr const char* kTargetH = "100";
constexpr const char* kTargetI = "1000";
constexpr const char* kTargetJ = "5000";
constexpr const char* kTargetK = "20000";
constexpr const char* kTargetL = "500";

struct Row {
  const char* statistic;
  std::vector<std::pair<const char*, const char*>> achievements;  // id, target
};

// Built on the first call and shared by later ones; the order within a row is the order its
// achievements are reported in.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {AchievementReporter::kCharactersUnlocked,
       {{"tapclimb.characters.1", kTargetA},
        {"tapclimb.characters.2", kTargetB},
        {"tapclimb.characters.3", kTargetC},
        {"tapclimb.characters.4", kTargetD},
        {"tapclimb.characters.5", kTargetE}}},
      {AchievementReporter::kRoundsPlayed,
       {{"tapclimb.rounds.1", kTargetB}, {"tapclimb.rounds.2", kTargetF}, {"tapclimb.rounds.3", kTargetG}}},
      {AchievementReporter::kMonsters,
       {{"tapclimb.monsters.1", kTargetH},
        {"tapclimb.monsters.2", kTargetI},
        {"tapclimb.monsters.3", kTargetJ},
        {"tapclimb.monsters.4", kTargetK}}},
      {AchievementReporter::kSpecialMonsters,
       {{"tapclimb.specials.1", kTargetB},
        {"tapclimb.specials.2", kTargetF},
        {"tapclimb.specials.3", kTargetG},
        {"tapclimb.specials.4", kTargetL}}},
  };
  return rows;
}

}  // namespace

AchievementReporter::Entry AchievementReporter::CreateEntry(const std::string& id, const std::string& target) {
  return {{kIdKey, id}, {kTargetKey, target}};
}

void AchievementReporter::BuildTable() {
  // Cleared first, so a rebuild leaves only what Rows() holds: entries put into the public Table
  // by other code are dropped.
  Table.clear();
  for (const Row& row : Rows()) {
    std::vector<Entry> list;
    for (const auto& [id, target] : row.achievements) list.push_back(CreateEntry(id, target));
    Table[row.statistic] = std::move(list);
  }
}

void AchievementReporter::ReportProgress(std::string_view statistic, int value) {
  auto it = Table.find(statistic);
  if (it == Table.end()) return;
  for (const Entry& entry : it->second) {
    auto id = entry.find(kIdKey);
    auto target = entry.find(kTargetKey);
    // Table is public and its entries are plain maps, so either key may be absent.
    if (id == entry.end() || target == entry.end()) continue;
    int t = 0;
    const std::string& text = target->second;
    auto r = std::from_chars(text.data(), text.data() + text.size(), t);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end is checked too: "50x" parses as 50 but is rejected here. Empty and out-of-range texts
    // fail by the error code.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
      // A bad target skips its own achievement, not the rest of the statistic.
      engine::Debug::LogWarning("achievements: target '" + text + "' of " + id->second + " is not a number");
      continue;
    }
    // The cast comes before the division to keep the fraction: 7 of 50 gives 14, where integer
    // division would give 0.
    const double percent = static_cast<double>(value) / t * 100.0;
    jx::GameCenterService::ReportProgress(id->second, true, percent);
  }
}

}  // namespace game
