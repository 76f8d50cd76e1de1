// The game scene drawn offscreen by the software renderer: what the camera shows is the look of
// what stands there.
#include "GameSceneFixture.h"

#include "game/round/Tile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;
using Rgba = engine::sdl::SoftwareCanvas::Rgba;

// Each test calls Render() first and At() after it: Render() creates the canvas that At() samples,
// and before that canvas_ is null. At() projects through the main camera as it stands now, so
// running frames between the two would move the point away from the picture drawn.
class GameRenderTest : public GameSceneTest {
 protected:
  // Draws the frame; answers the colour at a world point, averaged over a small square.
  Rgba Render() {
    canvas_ = std::make_unique<engine::sdl::SoftwareCanvas>(engine::Screen::width(), engine::Screen::height());
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and this
    // method returns a colour.
    EXPECT_TRUE(canvas_->ok()) << canvas_->error();
    engine::sdl::SceneRenderer renderer(canvas_->renderer(), canvas_->width(), canvas_->height());
    renderer.Render();
    return canvas_->Pixel(2, 2);  // a corner: the background
  }
  // Samples the drawn picture where a world point lands; dy lifts the point in world units, from
  // an object's origin up into its body, and z is flattened to 0.
  Rgba At(engine::Vector3 world, float dy = 0) {
    engine::Camera* cam = engine::Camera::main();
    engine::Vector2 s = cam->WorldToScreenPoint({world.x, world.y + dy, 0}, canvas_->width(), canvas_->height());
    // Screen y counts up from the bottom and canvas rows down from the top: at height 100, s.y of
    // 0 becomes row 99.
    const int x = static_cast<int>(s.x), y = canvas_->height() - 1 - static_cast<int>(s.y);
    int r = 0, g = 0, b = 0, n = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dz = -2; dz <= 2; ++dz) {
        Rgba p = canvas_->Pixel(x + dx, y + dz);
        r += p.r, g += p.g, b += p.b, ++n;
      }
    return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n), 255};
  }
  // Sum of the three channel differences, from 0 to 765; alpha is left out.
  static int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
  std::unique_ptr<engine::sdl::SoftwareCanvas> canvas_;
};

TEST_F(GameRenderTest, IdleStageShowsTilesAndThePlayerOverTheBackground) {
  Frames(60);
  const Rgba background = Render();
  Tile* tile = stage().Rows[2];
  const Rgba floor = At(tile->transform()->position());
  EXPECT_GT(Distance(floor, background), 60) << "a tile is drawn where the camera puts it";
  EXPECT_GT(floor.g, floor.r) << "theme 0 is a grass floor";
  const Rgba body = At(player()->transform()->position(), 0.35f);
  EXPECT_GT(Distance(body, floor), 40) << "the player stands on its tile";
}

TEST_F(GameRenderTest, ARoundShowsTheNextMonsterInItsSidesColour) {
  StartMonsterRound();
  SetPiece(0, Right, 1);
  SetPiece(1, Left, 1);
  Frames(60);  // looks popped in, camera settled
  Render();
  const Rgba right = At(stage().PendingRows[0]->transform()->position(), 0.3f);
  const Rgba left = At(stage().PendingRows[1]->transform()->position(), 0.3f);
  // Comparing channels within one sample keeps the check free of the exact shade.
  EXPECT_GT(right.r, right.b + 60) << "a monster that wants a right tap is red";
  EXPECT_GT(left.b, left.r + 60) << "a monster that wants a left tap is blue";
}

TEST_F(GameRenderTest, AnInactivePieceDrawsNothing) {
  StartMonsterRound();
  Frames(60);
  RowData* row = stage().PendingRows[0];
  Render();
  const Rgba shown = At(row->transform()->position(), 0.3f);
  row->gameObject()->SetActive(false);
  // Drawn again because At() reads the canvas, which still holds the earlier picture; no frame
  // runs in between, so nothing else moves.
  Render();
  const Rgba hidden = At(row->transform()->position(), 0.3f);
  EXPECT_GT(Distance(shown, hidden), 60);
}

}  // namespace
