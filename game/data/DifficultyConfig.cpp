/*
 * Turns per-theme tuning numbers into the random choices and timings of a round. AddThemeConfigs
 * reads and checks the JSON for every theme, then adds one component per theme to the holder.
 * During play, the picks build weighted candidates from the component's fields and hand them to
 * WeightedPick, which falls back to EmptyPick when no weight is positive. ScoreLevel derives a
 * level from the current score, and both PickHits and GetAttackInterval scale with it.
 */
#include "game/data/DifficultyConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <variant>

#include "game/round/GameManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

namespace game {
namespace {

// MonsterType and ChestReward values as the picks hand them out.
constexpr int kRight = 1, kLeft = 2;
constexpr int kExtraHeart = 1, kAutoRun = 2, kOneSide = 3, kShield = 4;

// Every pick keeps the hit list at 80 one-hit entries or more and 20 two-hit entries or fewer,
// so no tuning makes more than a fifth of the monsters two-hit.
constexpr int kMinOnes = 80, kMaxTwos = 20;

// One bit per kind of pick, so EmptyPick can remember in a single mask which warnings it has
// already logged. A new pick needs its own unused power of two.
constexpr unsigned kPickDirection = 1, kPickMonsterType = 2, kPickHits = 4, kPickChestReward = 8;

// Narrows by saturating instead of wrapping, so a huge positive sum stays positive when it becomes
// an int.
int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

using Field = std::variant<int DifficultyConfig::*, float DifficultyConfig::*>;
// Pairs a JSON key with a pointer to the member it sets. The variant's alternative also tells
// ReadTheme whether to demand an integer or accept a number with a fraction.
struct NamedField {
  const char* name;
  Field field;
};

// The tuning file's keys are the component's field names.
const NamedField kFields[] = {
    {"PathRightWeight", &DifficultyConfig::PathRightWeight},
    {"PathLeftWeight", &DifficultyConfig::PathLeftWeight},
    {"TurnChance", &DifficultyConfig::TurnChance},
    {"RightMonsterWeight", &DifficultyConfig::RightMonsterWeight},
    {"LeftMonsterWeight", &DifficultyConfig::LeftMonsterWeight},
    {"ScorePerLevel", &DifficultyConfig::ScorePerLevel},
    {"RightOnesBase", &DifficultyConfig::RightOnesBase},
    {"RightOnesStep", &DifficultyConfig::RightOnesStep},
    {"RightTwosBase", &DifficultyConfig::RightTwosBase},
    {"RightTwosStep", &DifficultyConfig::RightTwosStep},
    {"LeftOnesBase", &DifficultyConfig::LeftOnesBase},
    {"LeftOnesStep", &DifficultyConfig::LeftOnesStep},
    {"LeftTwosBase", &DifficultyConfig::LeftTwosBase},
    {"LeftTwosStep", &DifficultyConfig::LeftTwosStep},
    {"BaseInterval", &DifficultyConfig::BaseInterval},
    {"MinInterval", &DifficultyConfig::MinInterval},
    {"IntervalStep", &DifficultyConfig::IntervalStep},
    {"ChestDistanceMin", &DifficultyConfig::ChestDistanceMin},
    {"ChestDistanceMax", &DifficultyConfig::ChestDistanceMax},
    {"ShieldWeight", &DifficultyConfig::ShieldWeight},
    {"ExtraHeartWeight", &DifficultyConfig::ExtraHeartWeight},
    {"AutoRunWeight", &DifficultyConfig::AutoRunWeight},
    {"OneSideWeight", &DifficultyConfig::OneSideWeight},
    {"MeterReserve", &DifficultyConfig::MeterReserve},
    {"MeterMax", &DifficultyConfig::MeterMax},
    {"MeterRate", &DifficultyConfig::MeterRate},
};

const NamedField* FindField(const std::string& name) {
  for (const NamedField& f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

// Reads one theme's object onto cfg (absent keys keep the default); a reason on failure.
std::optional<std::string> ReadTheme(const nlohmann::json& in, DifficultyConfig& cfg) {
  // A failure can leave cfg partly written, because fields are stored as they are read. The caller
  // has to discard cfg whenever a reason comes back.
  if (!in.is_object()) return "is not an object";
  for (auto it = in.begin(); it != in.end(); ++it) {
    const NamedField* f = FindField(it.key());
    // An unknown key is an error rather than ignored, so a misspelt name cannot silently leave a
    // field at its default.
    if (!f) return "has an unknown key '" + it.key() + "'";
    const nlohmann::json& v = it.value();
    if (auto* member = std::get_if<int DifficultyConfig::*>(&f->field)) {
      // The JSON type decides, not the value: 5 passes, but 5.0 is parsed as a float and refused.
      if (!v.is_number_integer()) return "'" + it.key() + "' is not an integer";
      // Unsigned values are compared as unsigned first, since one above the int64 range could turn
      // negative in the signed read and slip past the upper limit.
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > INT_MAX
                                 : v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX)
        return "'" + it.key() + "' is out of range";
      cfg.*(*member) = static_cast<int>(v.get<std::int64_t>());
    } else {
      if (!v.is_number()) return "'" + it.key() + "' is not a number";
      const float x = v.get<float>();
      // Catches numbers that are valid JSON but too large for a float, such as 1e300.
      if (!std::isfinite(x)) return "'" + it.key() + "' is out of range";
      cfg.*std::get<float DifficultyConfig::*>(f->field) = x;
    }
  }
  // Checked after the loop because the keys may come in either order, and one of them may be
  // absent and keep its default.
  if (cfg.ChestDistanceMax < cfg.ChestDistanceMin) return "has ChestDistanceMax below ChestDistanceMin";
  return std::nullopt;
}

}  // namespace

int DifficultyConfig::ScoreLevel() const {
  // Zero would divide by zero below, so it means the level stays at 0. Otherwise the division
  // drops the remainder: with 100 points per level, a score of 250 is level 2.
  if (ScorePerLevel == 0) return 0;
  const GameManager* gm = GameManager::Instance();
  const std::int64_t score = gm ? gm->get_Score() : 0;
  return ClampToInt(score / ScorePerLevel);
}

int DifficultyConfig::EmptyPick(int first, unsigned pickBit, const char* pickName) const {
  // Nothing to draw from: a tuning error. Keep the round going with the first candidate.
  if (!(emptyPicksLogged_ & pickBit)) {
    // Each component logs once per kind of pick, which keeps a pick repeated through the round
    // from flooding the log.
    emptyPicksLogged_ |= pickBit;
    engine::Debug::LogWarning(std::string("DifficultyConfig: ") + pickName + " on '" +
                              (gameObject() ? gameObject()->name() : std::string()) +
                              "' has no positive weight; giving its first candidate");
  }
  return first;
}

// Lays the counts end to end and finds the block the draw falls in. Counts 3, 0 and 2 total 5; a
// draw of 3 leaves 0 after the first block, passes the empty second and lands in the third.
// Negative counts are treated as 0. The range must hold at least one candidate, because the
// fallback reads the first.
int DifficultyConfig::WeightedPick(const Candidate* first, const Candidate* last, unsigned pickBit,
                                   const char* pickName) const {
  std::int64_t total = 0;
  for (const Candidate* c = first; c != last; ++c) total += std::max(c->count, 0);
  if (total <= 0) return EmptyPick(first->value, pickBit, pickName);
  int i = engine::Random::Range(0, ClampToInt(total));
  for (const Candidate* c = first; c != last; ++c) {
    const int n = std::max(c->count, 0);
    if (i < n) return c->value;
    i -= n;
  }
  return (last - 1)->value;  // not reached: i < total
}

int DifficultyConfig::WeightedPick(Candidate first, Candidate second, unsigned pickBit, const char* pickName) const {
  const int n = std::max(first.count, 0);
  // Summed in 64 bits, as two large int weights could overflow an int.
  const std::int64_t total = static_cast<std::int64_t>(n) + std::max(second.count, 0);
  if (total <= 0) return EmptyPick(first.value, pickBit, pickName);
  // A draw past the first block lies in the second: it is below the total.
  return engine::Random::Range(0, ClampToInt(total)) < n ? first.value : second.value;
}

int DifficultyConfig::PickDirection() const {
  return WeightedPick({0, PathRightWeight}, {1, PathLeftWeight}, kPickDirection, "PickDirection");
}

int DifficultyConfig::PickMonsterType() const {
  return WeightedPick({kRight, RightMonsterWeight}, {kLeft, LeftMonsterWeight}, kPickMonsterType, "PickMonsterType");
}

int DifficultyConfig::PickHits(int monsterType) const {
  // Held in 64 bits so that level times step below cannot overflow.
  const std::int64_t level = ScoreLevel();
  std::int64_t f = 1, e = 1;
  if (monsterType == kRight) {
    f = RightOnesBase + level * RightOnesStep;
    e = RightTwosBase + level * RightTwosStep;
  } else if (monsterType == kLeft) {
    f = LeftOnesBase + level * LeftOnesStep;
    e = LeftTwosBase + level * LeftTwosStep;
  }
  // Limits both counts after scaling. If the level brings ones to 70 and twos to 30, they become
  // 80 and 20, a 20 in 100 chance of two hits. A type that is neither right nor left keeps 1 and
  // 1, which gives 80 to 1.
  const int ones = ClampToInt(std::max<std::int64_t>(f, kMinOnes));
  const int twos = static_cast<int>(std::clamp<std::int64_t>(e, 0, kMaxTwos));
  return WeightedPick({1, ones}, {2, twos}, kPickHits, "PickHits");
}

float DifficultyConfig::GetAttackInterval() const {
  const float interval = BaseInterval - static_cast<float>(ScoreLevel()) * IntervalStep;
  // With base 2.0, step 0.25 and minimum 1.0, level 3 gives 1.25, while level 6 would give 0.5 and
  // is held at 1.0.
  return interval < MinInterval ? MinInterval : interval;
}

int DifficultyConfig::RollChestDistance() const {
  return engine::Random::Range(ChestDistanceMin, ChestDistanceMax);
}

int DifficultyConfig::PickChestReward() const {
  const Candidate c[] = {{kShield, ShieldWeight},
                         {kExtraHeart, ExtraHeartWeight},
                         {kAutoRun, AutoRunWeight},
                         {kOneSide, OneSideWeight}};
  return WeightedPick(std::begin(c), std::end(c), kPickChestReward, "PickChestReward");
}

std::vector<engine::Ref<DifficultyConfig>> DifficultyConfig::AddThemeConfigs(engine::GameObject& holder,
                                                                             const std::string& path) {
  // Read everything first, so that a damaged file changes no theme at all.
  std::vector<DifficultyConfig> tuned(kThemeCount);
  std::string error;
  const std::optional<engine::TextAsset> asset = engine::Resources::LoadText(path);
  if (!asset) {
    error = "is missing";
  } else {
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // the document is used.
    const nlohmann::json doc = nlohmann::json::parse(asset->text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      error = "is not valid JSON";
    } else if (!doc.is_object() || !doc.contains("themes") || !doc["themes"].is_array()) {
      error = "has no \"themes\" list";
    } else if (doc["themes"].size() != kThemeCount) {
      error = "lists " + std::to_string(doc["themes"].size()) + " themes instead of " +
              std::to_string(kThemeCount);
    } else {
      // Stops at the first theme that fails, so the log names that one only.
      for (int t = 0; t < kThemeCount && error.empty(); ++t)
        if (auto why = ReadTheme(doc["themes"][static_cast<size_t>(t)], tuned[static_cast<size_t>(t)]))
          error = "theme " + std::to_string(t) + " " + *why;
    }
  }
  if (!error.empty()) {
    engine::Debug::LogError("DifficultyConfig: tuning asset '" + path + "' " + error +
                            "; every theme uses the default tuning");
    // Clearing first matters: resize alone would keep the themes read before the failure. If theme
    // 2 is bad, themes 0 and 1 go back to defaults as well.
    tuned.clear();
    tuned.resize(kThemeCount);
  }

  std::vector<engine::Ref<DifficultyConfig>> out;
  out.reserve(kThemeCount);
  // Components are added in theme order, so the index in the returned list is the theme number.
  for (const DifficultyConfig& values : tuned) {
    out.emplace_back(holder.AddComponent<DifficultyConfig>(values));
  }
  return out;
}

}  // namespace game
