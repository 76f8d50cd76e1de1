#pragma once
#include <array>
#include <functional>

#include "Assets/JXGameCore/Singleton.h"

namespace game {

// Everything the game remembers between launches, one preference entry per value, plus the
// character and theme actually played in this run. Setters write through to the preference
// store at once; nothing is cached here.
class LocalStats : public jx::Singleton<LocalStats> {
 public:
  // The stored data is found again only under these texts: never change one once shipped.
  static constexpr std::array<const char*, 14> kKeys = {
      "player.best_score",              // 0
      "player.sound_on",                // 1
      "player.level",                   // 2
      "player.task_counter",            // 3
      "player.character",               // 4
      "player.theme",                   // 5
      "player.seen_characters",         // 6
      "player.seen_themes",             // 7
      "player.special_tip_pending",     // 8
      "player.rewarded_intro_pending",  // 9
      "player.rounds_played",           // 10
      "player.monsters_defeated",       // 11
      "player.specials_defeated",       // 12
      "player.tutorial_day",            // 13
  };
  // A stored character or theme of -1 means a random unlocked one each run.
  static constexpr int kRandomChoice = -1;

  // The unlocked counts of the character roster and the theme catalogue; unset reads as 1.
  static inline std::function<int()> CountUnlockedCharacters;
  static inline std::function<int()> CountUnlockedThemes;
  // Reports the best score to the leaderboard; unset reports nothing.
  static inline std::function<void(int best)> ReportBestScore;

  // The run's character and theme, >= 0 once resolved; 0 until then.
  int Character = 0;
  int Theme = 0;

  int GetBestScore() const;
  // Keeps the larger of the stored best and score, then reports the stored best (every call).
  void SubmitBest(int score);

  bool GetSoundOn() const;
  void SetSoundOn(bool on);
  int GetCurrentLevel() const;
  void SetCurrentLevel(int level);
  int GetTaskCounter() const;
  void SetTaskCounter(int counter);
  // The stored choices: -1 (random) or an index of the content; any other stored value reads as 0.
  int GetCharacter() const;
  void SetCharacter(int character);
  int GetTheme() const;
  void SetTheme(int theme);
  int GetSeenCharacters() const;
  void SetSeenCharacters(int count);
  int GetSeenThemes() const;
  void SetSeenThemes(int count);
  bool GetSpecialTipPending() const;
  void SetSpecialTipPending(bool pending);
  bool GetRewardedIntroPending() const;
  void SetRewardedIntroPending(bool pending);
  int GetRoundsPlayed() const;
  void SetRoundsPlayed(int count);
  int GetMonstersDefeated() const;
  void SetMonstersDefeated(int count);
  int GetSpecialsDefeated() const;
  void SetSpecialsDefeated(int count);
  int GetTutorialDay() const;
  void SetTutorialDay(int day);

  // The lifetime statistics go up by one; each returns the new count.
  int AddRoundPlayed();
  int AddMonstersDefeated();
  int AddSpecialDefeated();

  // The stored choice, or a random unlocked one when it is -1; kept as the run's value.
  int ResolveCharacter();
  int ResolveTheme();
  int get_Character() const { return Character; }
  int get_Theme() const { return Theme; }

 private:
  // A stored choice out of range is reported once per run.
  mutable bool characterWarned_ = false;
  mutable bool themeWarned_ = false;
};

}  // namespace game
