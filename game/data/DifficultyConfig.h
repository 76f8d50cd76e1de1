#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

// The tuning of one colour theme. Difficulty follows the score through one derived value, the
// score level; every pick draws exactly one engine random number, so a seeded run repeats.
class DifficultyConfig : public engine::MonoBehaviour {
 public:
  static constexpr int kThemeCount = 9;
  // The shipped tuning of the nine themes, under the assets folder.
  static constexpr const char* kTuningPath = "difficulty";

  int PathRightWeight = 100;
  int PathLeftWeight = 0;
  int TurnChance = 10;
  int RightMonsterWeight = 50;
  int LeftMonsterWeight = 50;
  int ScorePerLevel = 50;
  int RightOnesBase = 90;
  int RightOnesStep = -10;
  int RightTwosBase = 10;
  int RightTwosStep = 10;
  int LeftOnesBase = 90;
  int LeftOnesStep = -10;
  int LeftTwosBase = 10;
  int LeftTwosStep = 10;
  float BaseInterval = 2.5f;
  float MinInterval = 0.8f;
  float IntervalStep = 0.5f;
  int ChestDistanceMin = 0;
  int ChestDistanceMax = 0;
  int ShieldWeight = 0;
  int ExtraHeartWeight = 0;
  int AutoRunWeight = 0;
  int OneSideWeight = 0;
  float MeterReserve = 50.0f;
  float MeterMax = 100.0f;
  float MeterRate = 0.03f;

  // The game manager's score / ScorePerLevel, truncated; 0 when ScorePerLevel is 0 or there is no
  // game manager. Computed afresh on every call.
  int ScoreLevel() const;

  int PickDirection() const;              // 0 Right or 1 Left
  int PickMonsterType() const;            // MonsterType Right 1 or Left 2
  int PickHits(int monsterType) const;    // 1 or 2
  float GetAttackInterval() const;        // seconds
  int RollChestDistance() const;          // in [ChestDistanceMin, ChestDistanceMax)
  int PickChestReward() const;            // ChestReward Shield 4, ExtraHeart 1, AutoRun 2, OneSide 3
  float GetMeterMax() const { return MeterMax; }
  float GetMeterRate() const { return MeterRate; }
  int GetTurnChance() const { return TurnChance; }
  float GetMeterReserve() const { return MeterReserve; }

  // Adds the nine theme tunings to holder, in theme order, with the values read from the text
  // asset at path. A missing or damaged asset is logged and leaves all nine at the defaults.
  static std::vector<engine::Ref<DifficultyConfig>> AddThemeConfigs(engine::GameObject& holder,
                                                                   const std::string& path = kTuningPath);

 private:
  struct Candidate {
    int value;
    int count;
  };
  // One draw of Random.Range(0, total) over the candidates' blocks, in the order given.
  int WeightedPick(const Candidate* first, const Candidate* last, unsigned pickBit,
                   const char* pickName) const;
  // The same over two candidates, as the placements of every row ask it: no list is walked.
  int WeightedPick(Candidate first, Candidate second, unsigned pickBit, const char* pickName) const;
  // With nothing to draw from: the first candidate, logged once for the pick.
  int EmptyPick(int first, unsigned pickBit, const char* pickName) const;

  mutable std::uint8_t emptyPicksLogged_ = 0;
};

}  // namespace game
