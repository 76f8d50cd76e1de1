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
#include "platform/engine/ui/Button.h"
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
#include "platform/engine/null/NullBackend.h"

namespace game {

namespace {

constexpr int kFrameRate = 60;

class Autoplayer {
 public:
  explicit Autoplayer(const AutoplayOptions& o) : o_(o), rng_(o.seed ^ 0x9e3779b97f4a7c15ull) {}

  void Tap(GameManager* gm) {
    const int side = WantedSide(gm->Stage->PeekNextRow());
    if (side < 0) return;
    const bool wrong = Uniform() < o_.errorRate;
    const int dir = wrong ? 1 - side : side;
    GameHud* hud = GameHud::Instance();
    if (!hud) return;
    if (dir == Direction::Left) hud->OnLeft();
    else hud->OnRight();
  }

 private:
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
  if (const int side = SideOfMonsterType(m->Type); side >= 0) return side;
  BossSequence* seq = row->Sequence;
  if (!seq || !seq->Pattern || seq->Pattern->empty()) return -1;  // wait for the pattern
  return (*seq->Pattern)[static_cast<size_t>(seq->Progress)] ? Direction::Right : Direction::Left;
}

namespace {

// The rounds, as a player plays them between frames: waits for the menu, presses play, taps
// until the round is lost (or cut at the time limit), and says how it went.
class Session {
 public:
  Session(const AutoplayOptions& o, std::ostream& out) : o_(o), out_(out), player_(o) {}

  // Before each frame but the first, where a window would deliver the player's input.
  void BeforeFrame(engine::Engine& e) {
    if (!started_) {
      started_ = true;  // the first frame builds the scene
      return;
    }
    GameManager* gm = GameManager::Instance();
    if (gm->State == Tutorial) {
      TutorialStep(e);
      return;
    }
    if (inTutorial_) {
      inTutorial_ = false;
      out_ << "tutorial: " << (gm->State == Ready ? "done" : "not finished") << "\n" << std::flush;
    }
    for (;;) {
      if (!playing_) {
        // The tutorial's end leaves a round waiting for the first tap; otherwise a finished round
        // returns to the menu, where the player presses the play button.
        if (gm->State != Ready) {
          if (gm->State != Idle || e.time() < waitUntil_) return;
          if (PressSocialTask()) {
            waitUntil_ = e.time() + kSocialTaskWait;
            return;
          }
          socialPresses_ = 0;
          if (UIRoot* ui = UIRoot::Instance(); ui && ui->Home && ui->Home->PlayButton) ui->Home->PlayButton->Click();
          else gm->Round->StartRound();
        }
        playing_ = true;
        start_ = e.time();
        nextTap_ = start_;
        rows_ = 0;
        lastIndex_ = -1;
      }
      bool cut = false;
      if (gm->State != Dead) {
        if (RowData* next = gm->Stage->PeekNextRow(); next && next->Index != lastIndex_) {
          if (lastIndex_ >= 0) ++rows_;
          lastIndex_ = next->Index;
        }
        if (e.time() >= nextTap_) {
          player_.Tap(gm);
          nextTap_ += static_cast<float>(o_.tapDelay);
        }
        if (e.time() - start_ <= o_.maxRoundSeconds) return;
        cut = true;
      }
      EndRound(e, *gm, cut);
      if (round_ > o_.rounds) {
        PrintTotals();
        e.RequestQuit();
        return;
      }
    }
  }

  const AutoplayTotals& totals() const { return totals_; }

 private:
  // Time for a social task's level to complete and the menu to come back.
  static constexpr float kSocialTaskWait = 4.0f;

  // A level that asks for a rating, a share or a look at the other game: the player presses the
  // task's button (a few times at most) before the next round.
  bool PressSocialTask() {
    if (socialPresses_ >= 3) return false;
    UIRoot* ui = UIRoot::Instance();
    HomeScreen* home = ui ? ui->Home.get() : nullptr;
    if (!home || !home->TaskPicture || !home->TaskPicture->activeInHierarchy()) return false;
    auto* button = home->TaskPicture->GetComponent<engine::ui::Button>();
    if (!button) return false;
    button->Click();
    ++socialPresses_;
    return true;
  }

  // A first launch opens the tutorial: the player taps through its texts and plays its steps.
  void TutorialStep(engine::Engine& e) {
    if (!inTutorial_) {
      inTutorial_ = true;
      tutorialStart_ = e.time();
      nextTap_ = tutorialStart_;
    }
    if (mouseDown_) {
      engine::Input::InjectMouseButton(0, false);
      mouseDown_ = false;
      return;
    }
    TutorialGuide* guide = TutorialGuide::Instance();
    if (guide && guide->get_WaitingForTap()) {
      engine::Input::InjectMouseButton(0, true);
      mouseDown_ = true;
    } else if (e.time() >= nextTap_) {
      player_.Tap(GameManager::Instance());
      nextTap_ += static_cast<float>(o_.tapDelay);
    }
  }

  void EndRound(engine::Engine& e, GameManager& gm, bool cut) {
    const double seconds = e.time() - start_;
    char line[160];
    std::snprintf(line, sizeof line, "round %d: score %d, rows %d, kills %d, %.2f s%s\n", round_, gm.Score, rows_,
                  gm.Kills, seconds, cut ? " (cut at the time limit)" : "");
    out_ << line << std::flush;
    totals_.rounds++;
    totals_.score += gm.Score;
    totals_.rowsCleared += rows_;
    totals_.kills += gm.Kills;
    totals_.seconds += seconds;
    if (cut) {
      totals_.cut++;
      gm.Round->Finish();
    }
    ++round_;
    playing_ = false;
  }

  void PrintTotals() {
    char line[160];
    std::snprintf(line, sizeof line, "total: %d rounds, score %lld, rows %lld, kills %lld, %.2f s\n", totals_.rounds,
                  totals_.score, totals_.rowsCleared, totals_.kills, totals_.seconds);
    out_ << line << std::flush;
  }

  const AutoplayOptions& o_;
  std::ostream& out_;
  Autoplayer player_;
  AutoplayTotals totals_;
  bool started_ = false;
  int socialPresses_ = 0;
  float waitUntil_ = 0;
  bool inTutorial_ = false;
  bool mouseDown_ = false;
  float tutorialStart_ = 0;
  bool playing_ = false;
  int round_ = 1;
  float start_ = 0;
  float nextTap_ = 0;
  int rows_ = 0;
  int lastIndex_ = -1;
};

}  // namespace

AutoplayTotals RunAutoplay(const AutoplayOptions& options, std::ostream& out,
                           const std::function<void(engine::Engine&)>& onFrame) {
  engine::Random::InitState(options.seed);
  Session session(options, out);
  // The window's own loop, on the headless backend's manual clock.
  engine::Engine e;
  e.SetTargetFrameRate(kFrameRate);
  e.LoadScene(BuildGameScene);
  engine::NullBackend backend;
  backend.SetInput([&](engine::Engine& eng) { session.BeforeFrame(eng); });
  if (onFrame) backend.SetOnFrame(onFrame);
  e.Run(backend);
  return session.totals();
}

}  // namespace game
