#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// A score and coin store; the game's own flow keeps its scores in LocalStats instead.
class ScoreRecord : public engine::MonoBehaviour {
 public:
  static constexpr const char* kBestKey = "score_record.best";
  static constexpr const char* kCoinsKey = "score_record.coins";

  static ScoreRecord* get_Instance() { return instance_; }
  static void set_Instance(ScoreRecord* r) { instance_ = r; }

  int get_Tally() const { return Tally; }
  void set_Tally(int t) { Tally = t; }
  float get_Score() const { return Score; }
  float get_Best() const { return Best; }
  int get_Coins() const { return Coins; }

  void Load();
  void AddScore(int n);
  void Reset();
  void AddCoins(int n);

 private:
  int Tally = 0;
  float Score = 0;
  float Best = 0;
  int Coins = 0;
  static inline engine::Ref<ScoreRecord> instance_;
};

}  // namespace game
