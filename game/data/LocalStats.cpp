/*
 * Keeps the player's lasting values in the engine's preference store and picks the character and
 * theme of the run. Getters and setters go through the small typed helpers below, which turn a Key
 * into its stored text, so a read sees the latest write without any copy held here. Stored choices
 * are range-checked on reading, and the resolve methods turn the random choice into a concrete
 * index held in a public field. That field is not written back, so a stored random choice stays
 * random for the next run.
 */
#include "game/data/LocalStats.h"

#include <array>
#include <climits>
#include <string>

#include "Assets/JXGameCore/GameCenterService.h"
#include "game/content/ContentNames.h"
#include "game/data/CharacterRoster.h"
#include "game/data/ThemeCatalog.h"
#include "game/ui/GameLinks.h"
#include "game/data/ThemePalette.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

namespace game {
namespace {

// Each value is an index into LocalStats::kKeys, so both lists must keep the same order:
// kBestScore is 0 and kTutorialDay is 13. An entry added to only one of them, other than at the
// end, would make later values read and write each other's data.
enum Key : int {
  kBestScore,
  kSoundOn,
  kCurrentLevel,
  kTaskCounter,
  kCharacter,
  kTheme,
  kSeenCharacters,
  kSeenThemes,
  kSpecialTipPending,
  kRewardedIntroPending,
  kRoundsPlayed,
  kMonstersDefeated,
  kSpecialsDefeated,
  kTutorialDay,
};

// The store's keys as strings, made once: most are too long for a string's own buffer, and the
// store is read and written at every kill.
const std::string& KeyText(Key k) {
  static const auto texts = [] {
    std::array<std::string, LocalStats::kKeys.size()> t;
    for (size_t i = 0; i < t.size(); ++i) t[i] = LocalStats::kKeys[i];
    return t;
  }();
  return texts[static_cast<size_t>(k)];
}

int GetInt(Key k, int def) { return engine::PlayerPrefs::GetInt(KeyText(k), def); }
void SetInt(Key k, int v) { engine::PlayerPrefs::SetInt(KeyText(k), v); }
// Booleans are stored as the integers 1 and 0.
bool GetBool(Key k, bool def) { return engine::PlayerPrefs::GetInt(KeyText(k), def ? 1 : 0) != 0; }
void SetBool(Key k, bool v) { engine::PlayerPrefs::SetInt(KeyText(k), v ? 1 : 0); }

// Counts stop at the largest integer instead of wrapping round to negative.
int Increment(Key k) {
  const int n = GetInt(k, 0);
  const int next = n < INT_MAX ? n + 1 : n;
  SetInt(k, next);
  return next;
}

// A stored choice is -1 (random) or one of the count items. Anything else (a damaged or
// hand-edited store) would give a round with no tiles or an invisible player: it reads as the
// default choice 0, said once, and the stored value is left as it is.
int GetChoice(Key k, int count, bool& warned) {
  // An entry not yet stored reads as 0, which is a valid choice and gives no warning.
  const int stored = GetInt(k, 0);
  // With a count of 9, the values -1 and 0 to 8 pass, while 9 or -2 falls through to the warning.
  if (stored == LocalStats::kRandomChoice || (stored >= 0 && stored < count)) return stored;
  // The flag belongs to the caller, one for each kind of choice, so a damaged character does not
  // silence the warning for a damaged theme.
  if (!warned) {
    warned = true;
    engine::Debug::LogWarning("LocalStats: stored " + KeyText(k) + " " + std::to_string(stored) +
                              " is not -1 or 0 to " + std::to_string(count - 1) + "; using 0");
  }
  return 0;
}

// Expects a choice already checked by GetChoice. The upper bound of the draw is excluded: three
// unlocked items give 0, 1 or 2, which relies on the unlocked items being the first of the list.
// Without a catalogue the range is 0 to 1, so the result is 0.
template <class Catalogue>
int Resolve(int stored) {
  if (stored != LocalStats::kRandomChoice) return stored;
  const Catalogue* catalogue = Catalogue::Instance();
  return engine::Random::Range(0, catalogue ? catalogue->CountUnlocked() : 1);
}

}  // namespace

int LocalStats::GetBestScore() const { return GetInt(kBestScore, 0); }

// With 120 stored, a score of 90 writes nothing and reports 120; a score of 150 is stored first
// and then reported.
void LocalStats::SubmitBest(int score) {
  int best = GetBestScore();
  if (best < score) {
    SetInt(kBestScore, score);
    best = score;
  }
  jx::GameCenterService::ReportScore(best, GameLinks::Get(GameLinks::kLeaderboard));
}

bool LocalStats::GetSoundOn() const { return GetBool(kSoundOn, true); }
void LocalStats::SetSoundOn(bool on) { SetBool(kSoundOn, on); }
// Levels are numbered from 1, so a new player must start there; TaskProgress treats a level below
// 1 as a damaged store.
int LocalStats::GetCurrentLevel() const { return GetInt(kCurrentLevel, 1); }
void LocalStats::SetCurrentLevel(int level) { SetInt(kCurrentLevel, level); }
int LocalStats::GetTaskCounter() const { return GetInt(kTaskCounter, 0); }
void LocalStats::SetTaskCounter(int counter) { SetInt(kTaskCounter, counter); }
int LocalStats::GetCharacter() const { return GetChoice(kCharacter, content::kCharacterCount, characterWarned_); }
void LocalStats::SetCharacter(int character) { SetInt(kCharacter, character); }
int LocalStats::GetTheme() const { return GetChoice(kTheme, ThemePalette::kThemes, themeWarned_); }
void LocalStats::SetTheme(int theme) { SetInt(kTheme, theme); }
int LocalStats::GetSeenCharacters() const { return GetInt(kSeenCharacters, 1); }
void LocalStats::SetSeenCharacters(int count) { SetInt(kSeenCharacters, count); }
int LocalStats::GetSeenThemes() const { return GetInt(kSeenThemes, 1); }
void LocalStats::SetSeenThemes(int count) { SetInt(kSeenThemes, count); }
// A missing entry reads as pending, so it stays pending until something stores false.
bool LocalStats::GetSpecialTipPending() const { return GetBool(kSpecialTipPending, true); }
void LocalStats::SetSpecialTipPending(bool pending) { SetBool(kSpecialTipPending, pending); }
bool LocalStats::GetRewardedIntroPending() const { return GetBool(kRewardedIntroPending, true); }
void LocalStats::SetRewardedIntroPending(bool pending) { SetBool(kRewardedIntroPending, pending); }
int LocalStats::GetRoundsPlayed() const { return GetInt(kRoundsPlayed, 0); }
void LocalStats::SetRoundsPlayed(int count) { SetInt(kRoundsPlayed, count); }
int LocalStats::GetMonstersDefeated() const { return GetInt(kMonstersDefeated, 0); }
void LocalStats::SetMonstersDefeated(int count) { SetInt(kMonstersDefeated, count); }
int LocalStats::GetSpecialsDefeated() const { return GetInt(kSpecialsDefeated, 0); }
void LocalStats::SetSpecialsDefeated(int count) { SetInt(kSpecialsDefeated, count); }
int LocalStats::GetTutorialDay() const { return GetInt(kTutorialDay, 0); }
void LocalStats::SetTutorialDay(int day) { SetInt(kTutorialDay, day); }

int LocalStats::AddRoundPlayed() { return Increment(kRoundsPlayed); }
int LocalStats::AddMonstersDefeated() { return Increment(kMonstersDefeated); }
int LocalStats::AddSpecialDefeated() { return Increment(kSpecialsDefeated); }

// With a stored -1 every call draws again, so a second call within a run can change the character.
// Code that needs the run's value reads the field instead of resolving once more.
int LocalStats::ResolveCharacter() {
  Character = Resolve<CharacterRoster>(GetCharacter());
  return Character;
}

int LocalStats::ResolveTheme() {
  Theme = Resolve<ThemeCatalog>(GetTheme());
  return Theme;
}

}  // namespace game
