/*
 * Runs the game in a loop of fixed frames and feeds it taps from a seeded generator. RunAutoplay
 * loads the scene, taps through the tutorial if one is open, then plays the requested rounds on
 * the same engine and adds each to the totals. For each due tap, Autoplayer asks WantedSide about
 * the next row and calls the HUD's left or right handler, at times the wrong one on purpose. A
 * round begins from Ready, or from Idle by way of the menu.
 */
#include "game/Autoplay.h"

#include <cstdio>
#include <ostream>
#include <random>

#include "game/round/BossSequence.h"
#include "game/round/Chest.h"
#include "game/ui/GameHud.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/TutorialGuide.h"
#include "platform/engine/Input.h"
#include "game/ui/UIRoot.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/GameScene.h"
#include "game/round/GameState.h"
#include "game/round/Monster.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace game {

namespace {

// Game seconds per frame, whatever the machine's speed; the default tap delay of 0.15 is nine such
// frames.
constexpr float kStep = 1.0f / 60.0f;

class Autoplayer {
 public:
  // The options are held by reference and must outlive the player. The seed is altered so that
  // this generator does not start from the same number as engine::Random.
  explicit Autoplayer(const AutoplayOptions& o) : o_(o), rng_(o.seed ^ 0x9e3779b97f4a7c15ull) {}

  void Tap(GameManager* gm) {
    const int side = WantedSide(gm->Stage->PeekNextRow());
    if (side < 0) return;
    const bool wrong = Uniform() < o_.errorRate;
    // The swap relies on the two directions being 0 and 1.
    const int dir = wrong ? 1 - side : side;
    GameHud* hud = GameHud::Instance();
    if (!hud) return;
    if (dir == Direction::Left) hud->OnLeft();
    else hud->OnRight();
  }

 private:
  // Scales the top 53 bits, as many as a double holds exactly, into [0, 1), so an errorRate of 0
  // never errs and 1 always does.
  double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
  const AutoplayOptions& o_;
  std::mt19937_64 rng_;
};

}  // namespace

int WantedSide(RowData* row) {
  if (!row) return -1;
  if (row->Kind == ChestRow) return Direction::Right;
  if (row->Kind != MonsterRow || !row->Monster) return -1;
  Monster* m = row->Monster;
  if (m->Type == Right) return Direction::Right;
  if (m->Type == Left) return Direction::Left;
  BossSequence* seq = row->Sequence;
  if (!seq || !seq->Pattern || seq->Pattern->empty()) return -1;  // wait for the pattern
  return (*seq->Pattern)[static_cast<size_t>(seq->Progress)] ? Direction::Right : Direction::Left;
}

AutoplayTotals RunAutoplay(const AutoplayOptions& options, std::ostream& out,
                           const std::function<void(engine::Engine&)>& onFrame) {
  // Seeded before the scene loads, so that random draws made while building it follow the seed
  // too.
  engine::Random::InitState(options.seed);
  AutoplayTotals totals;
  engine::Engine e;
  e.LoadScene(BuildGameScene);
  auto step = [&] {
    e.Step(kStep);
    if (onFrame) onFrame(e);
  };
  step();
  Autoplayer player(options);
  // A first launch opens the tutorial: the player taps through it, and its end leaves a round
  // waiting for the first tap.
  if (TutorialGuide* guide = TutorialGuide::Instance(); guide && GameManager::Instance->State == Tutorial) {
    GameManager* gm = GameManager::Instance;
    const float start = e.time();
    float nextTap = start;
    while (gm->State == Tutorial && e.time() - start < options.maxRoundSeconds) {
      if (guide->get_WaitingForTap()) {
        // The press lasts one whole frame, and the release is seen by the step at the end of the
        // loop.
        engine::Input::InjectMouseButton(0, true);
        step();
        engine::Input::InjectMouseButton(0, false);
      } else if (e.time() >= nextTap) {
        player.Tap(gm);
        nextTap += static_cast<float>(options.tapDelay);
      }
      step();
    }
    out << "tutorial: " << (gm->State == Ready ? "done" : "not finished") << "\n";
  }
  char line[160];
  for (int round = 1; round <= options.rounds; ++round) {
    GameManager* gm = GameManager::Instance;
    if (gm->State != Ready) {
      while (gm->State != Idle) step();  // a finished round returns to the menu
      // The player presses the menu's play button.
      if (UIRoot* ui = UIRoot::Instance(); ui && ui->Home && ui->Home->PlayButton) ui->Home->PlayButton->Click();
      else gm->Round->StartRound();
    }
    const float start = e.time();
    float nextTap = start;
    int rows = 0;
    int lastIndex = -1;
    bool cut = false;
    while (gm->State != Dead) {
      if (RowData* next = gm->Stage->PeekNextRow(); next && next->Index != lastIndex) {
        // A row counts as cleared when the next row's index changes; the first one seen only sets
        // the start. Indices 0, 1, 2 give two rows.
        if (lastIndex >= 0) ++rows;
        lastIndex = next->Index;
      }
      if (e.time() >= nextTap) {
        player.Tap(gm);
        // Advancing from the planned time, not the current one, keeps frame rounding from slowing
        // the average tap rate.
        nextTap += static_cast<float>(options.tapDelay);
      }
      if (e.time() - start > options.maxRoundSeconds) {
        cut = true;
        break;
      }
      step();
    }
    const double seconds = e.time() - start;
    std::snprintf(line, sizeof line, "round %d: score %d, rows %d, kills %d, %.2f s%s\n", round, gm->Score, rows,
                  gm->Kills, seconds, cut ? " (cut at the time limit)" : "");
    out << line;
    totals.rounds++;
    totals.score += gm->Score;
    totals.rowsCleared += rows;
    totals.kills += gm->Kills;
    totals.seconds += seconds;
    if (cut) {
      totals.cut++;
      // A cut round is still running, so it is ended here, after its score and kills were added to
      // the totals.
      gm->Round->Finish();
    }
  }
  std::snprintf(line, sizeof line, "total: %d rounds, score %lld, rows %lld, kills %lld, %.2f s\n", totals.rounds,
                totals.score, totals.rowsCleared, totals.kills, totals.seconds);
  out << line;
  e.Quit();
  return totals;
}

}  // namespace game
