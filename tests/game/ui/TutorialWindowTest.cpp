// A new player goes through the tutorial and into a round in the window, with the mouse alone.
#include "GameSceneFixture.h"

#include <SDL.h>

#include "game/ui/GameUtil.h"
#include "game/ui/TutorialGuide.h"
#include "platform/engine/sdl/SdlBackend.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class TutorialWindowTest : public GameSceneTest {
 protected:
  bool FirstLaunch() const override { return true; }
  void SetUp() override {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    GameSceneTest::SetUp();
    engine::sdl::SdlBackend::Config c;
    c.hidden = true;
    c.sound = false;
    std::string error;
    backend_ = engine::sdl::SdlBackend::Open(c, error);
    ASSERT_TRUE(backend_) << error;
    SDL_SetWindowSize(backend_->window(), kCanvasWidth / 2, kCanvasHeight / 2);
  }
  void TearDown() override {
    backend_.reset();
    GameSceneTest::TearDown();
  }
  // Frames as the window runs them: events, a step, a drawing.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      backend_->PollEvents(eng());
      eng().Step(1.0f / 60.0f);
      backend_->Render(eng());
    }
  }
  // A click at a canvas point (from the bottom left), through the window's own event handling.
  void ClickAt(engine::Vector2 canvas) {
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(canvas.x / 2);
    e.button.y = static_cast<int>((kCanvasHeight - canvas.y) / 2);
    e.type = SDL_MOUSEBUTTONDOWN;
    backend_->HandleEvent(e, eng());
    Run(1);
    e.type = SDL_MOUSEBUTTONUP;
    backend_->HandleEvent(e, eng());
    Run(1);
  }
  void ClickSide(int dir) { ClickAt({dir == Direction::Left ? 170.0f : 550.0f, 190}); }
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

TEST_F(TutorialWindowTest, ThroughTheTutorialAndIntoARoundWithTheMouse) {
  TutorialGuide& guide = *TutorialGuide::Instance();
  Run(130);
  ASSERT_TRUE(guide.get_WaitingForTap());
  ClickAt({360, 700});
  ASSERT_EQ(guide.get_Step(), 1);
  Run(70);
  ClickSide(1 - Wanted());  // two misses: the lesson's steps 2 and 3
  Run(30);
  ClickSide(1 - Wanted());
  Run(30);
  EXPECT_EQ(guide.get_Step(), 3);
  for (int i = 0; i < 20 && next() && guide.get_Step() == 3; ++i) {
    ClickSide(Wanted());
    Run(8);
  }
  ASSERT_EQ(guide.get_Step(), 4);
  Run(130);
  ClickAt({360, 700});
  ASSERT_EQ(gm().State, Ready);
  ClickSide(Wanted());
  EXPECT_EQ(gm().State, Playing) << "the HUD's buttons play the round";
}

}  // namespace
