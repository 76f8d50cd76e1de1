/*
 * Holds a running score and tally beside a best score and coin total kept in PlayerPrefs; call
 * Load first, or AddCoins overwrites the stored coins with a count begun at zero.
 */
#include "game/ui/ScoreRecord.h"

#include "platform/engine/PlayerPrefs.h"

namespace game {

void ScoreRecord::Load() {
  Best = engine::PlayerPrefs::GetFloat(kBestKey, 0);
  Tally = 0;
  Score = 0;
  Coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
}

void ScoreRecord::AddScore(int n) {
  Score += static_cast<float>(n);
  if (Score > Best) {
    Best = Score;
    engine::PlayerPrefs::SetFloat(kBestKey, Best);
    engine::PlayerPrefs::Save();
  }
}

void ScoreRecord::Reset() {
  Score = 0;
  Tally = 0;
}

void ScoreRecord::AddCoins(int n) {
  Coins += n;
  engine::PlayerPrefs::SetInt(kCoinsKey, Coins);
  engine::PlayerPrefs::Save();
}

}  // namespace game
