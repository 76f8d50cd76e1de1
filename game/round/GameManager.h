/*
 * Gives the round, the spawners and the boss sequence one place for shared state and for
 * references to each other. The setters for score, kills and combo also notify tasks, HUD or
 * tutorial; writing the fields directly skips that.
 */
#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

class GameRound;
class StageBuilder;
class TileCrumbler;
class EnemySpawner;
class ChestSpawner;
class ObjectPool;
class FollowCamera;
class DifficultyConfig;

// The game's state: round state, score, counters, power-ups, path direction, active tuning.
class GameManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* kComboLogPrefix = "combo ended at ";

  static inline engine::Ref<GameManager> Instance;

  engine::Ref<GameRound> Round;
  engine::Ref<StageBuilder> Stage;
  engine::Ref<TileCrumbler> Crumbler;
  engine::Ref<EnemySpawner> Enemies;
  engine::Ref<ChestSpawner> Chests;
  engine::Ref<ObjectPool> Pool;
  engine::Ref<FollowCamera> Camera;
  int State = 0;
  int Direction = 0;
  bool DoubleScore = false;
  bool Shield = false;
  int Score = 0;
  // Null after a reset, so readers check it and use a fallback.
  engine::Ref<DifficultyConfig> Config;
  int Kills = 0;
  int SpecialStreak = 0;
  int Combo = 0;

  void Awake() override;
  int get_Score() const { return Score; }
  void SetScore(int score);
  void AddScore(int amount);
  // Writes the field directly: SetScore(0) from 30 would credit the tasks with -30.
  void ResetScore() { Score = 0; }
  int get_Kills() const { return Kills; }
  void SetKills(int kills);
  int get_Combo() const { return Combo; }
  void SetCombo(int combo);
  int OtherDirection() const { return Direction != 1 ? 1 : 0; }
  void ResetRound();
};

}  // namespace game
