#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/sdl/Raster.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/sdl/SdlFixture.h"

using namespace engine;
using testing_support::SdlSceneTest;
using testing_support::SolidSprite;

namespace {

namespace raster = engine::sdl::raster;

// A texture whose alpha falls off toward its edges and whose colour changes across it, as
// drawn art does: the opaque middle is copied, the edges blended.
std::shared_ptr<Sprite> ArtSprite(int w, int h) {
  auto s = SolidSprite(Color(1, 1, 1), w, h);
  auto& px = s->texture->pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      p[3] = static_cast<std::uint8_t>(edge < 6 ? edge * 40 : 255);
    }
  return s;
}

// The scene renderer writes the canvas's pixels itself; a software renderer over a surface of
// its own (which the scene renderer cannot reach) is drawn through SDL's calls. Both must draw
// the same picture.
class OwnDrawingTest : public SdlSceneTest {
 protected:
  void SetUp() override {
    SdlSceneTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_BGRA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdlRenderer_, nullptr) << SDL_GetError();
    throughSdl_ = std::make_unique<sdl::SceneRenderer>(sdlRenderer_, kW, kH);
  }
  void TearDown() override {
    throughSdl_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    SdlSceneTest::TearDown();
  }
  struct Differences {
    int off = 0;    // channels apart by more than a few levels
    int far = 0;    // by more than a quarter of the range
    int worst = 0;
  };
  Differences Compare() {
    Draw();
    throughSdl_->Render();
    SDL_RenderFlush(sdlRenderer_);
    const std::uint8_t* a = canvas_->Bgra();
    const auto* b = static_cast<const std::uint8_t*>(surface_->pixels);
    Differences d;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int most = 0;
        for (int c = 0; c < 3; ++c)
          most = std::max(most, std::abs(a[static_cast<size_t>(y) * canvas_->pitch() + x * 4 + c] -
                                         b[static_cast<size_t>(y) * surface_->pitch + x * 4 + c]));
        d.off += most > 6;
        d.far += most > 64;
        d.worst = std::max(d.worst, most);
      }
    return d;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<sdl::SceneRenderer> throughSdl_;
};

TEST_F(OwnDrawingTest, DrawsWhatSdlDrawsForEachKindOfThing) {
  ASSERT_TRUE(renderer_->drawsDirectly());
  ASSERT_FALSE(throughSdl_->drawsDirectly());
  auto* plain = AddSprite("plain", Color(1, 1, 1), {-2, 4, 0});
  plain->sprite = ArtSprite(120, 90);
  auto* faded = AddSprite("faded", Color(1, 1, 1), {1.5f, 4, 0});
  faded->sprite = plain->sprite;
  faded->color = Color(1, 0.5f, 0.2f, 0.6f);
  auto* mirrored = AddSprite("mirrored", Color(1, 1, 1), {-2, 2, 0});
  mirrored->sprite = ArtSprite(90, 120);
  mirrored->flipX = true;
  auto* breathing = AddSprite("breathing", Color(1, 1, 1), {1.5f, 1.5f, 0});
  breathing->sprite = ArtSprite(110, 100);
  auto* turned = AddSprite("turned", Color(1, 1, 1), {-1.5f, -1, 0});
  turned->sprite = ArtSprite(130, 110);
  auto* turnedSolid = AddSprite("turned solid", Color(0.2f, 0.8f, 0.3f), {1.8f, -1.2f, 0});
  auto* bar = GameObject::Create("Bar")->AddComponent<ui::Image>();
  bar->transform()->SetPosition({360, 200, 0});
  bar->size = {300, 40};
  bar->color = Color(1, 1, 0, 0.7f);
  bar->fillAmount = 0.6f;
  auto* icon = GameObject::Create("Icon")->AddComponent<ui::Image>();
  icon->transform()->SetPosition({120, 120, 0});
  icon->sprite = ArtSprite(64, 64);
  icon->size = {96, 96};
  auto* flag = GameObject::Create("Flag")->AddComponent<ui::Image>();  // a turned plain colour
  flag->transform()->SetPosition({560, 250, 0});
  flag->size = {120, 70};
  flag->color = Color(0.9f, 0.2f, 0.5f, 0.8f);
  auto* text = GameObject::Create("Score")->AddComponent<ui::Text>();
  text->transform()->SetPosition({360, 1100, 0});
  text->text = "1234";
  text->fontSize = 80;
  text->size = {400, 120};
  text->color = Color(1, 1, 1, 0.9f);

  // Frames of motion: sizes that change every frame (drawn stretched), sizes that come back
  // (kept as copies), turns that change; every frame must match.
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    const float t = static_cast<float>(frame % 4);
    breathing->transform()->SetLocalScale({1.0f + 0.07f * t, 1.0f - 0.05f * t, 1});
    turned->transform()->SetRotation(Quaternion::Euler({0, 0, 17.0f + 9.0f * frame}));
    turnedSolid->transform()->SetRotation(Quaternion::Euler({0, 0, -33.0f - 5.0f * frame}));
    flag->transform()->SetRotation(Quaternion::Euler({0, 0, 12.0f + 7.0f * frame}));
    text->transform()->SetLocalScale({1.0f + 0.1f * t, 1.0f + 0.1f * t, 1});  // a punched score
    const Differences d = Compare();
    EXPECT_LE(d.off, 50) << "worst " << d.worst;
    EXPECT_EQ(d.far, 0) << "worst " << d.worst;
  }
}

// The raster loops alone, on a small target: bands and threads, and the triangle rule.
struct Picture {
  int w, h;
  std::vector<std::uint32_t> px;
  Picture(int width, int height, std::uint32_t fill) : w(width), h(height), px(static_cast<size_t>(w) * h, fill) {}
  raster::Target target() { return {px.data(), w, w, h}; }
};

raster::Image MakeImage(int w, int h) {
  auto sprite = ArtSprite(w, h);
  raster::Image image;
  image.Set(sprite->texture->pixels.data(), w, h, true);
  return image;
}

TEST(RasterTest, BandsDrawnByThreadsMakeThePictureOneThreadMakes) {
  const raster::Image image = MakeImage(70, 50);
  raster::Mask mask;
  mask.width = 40;
  mask.height = 30;
  for (int i = 0; i < 40 * 30; ++i) mask.alpha.push_back(static_cast<std::uint8_t>((i * 37) & 255));
  const raster::Rect all{0, 0, 300, 400};
  raster::DrawList list;
  list.Fill(all, all, 0xFF203040u);
  list.Fill(all, {20, 30, 200, 150}, 0x80FF8000u);
  list.Copy(all, 10, 50, image, 70, 0xFFFFFFFFu);
  list.Copy({0, 0, 300, 120}, 60, 90, image, 50, 0xC080FFFFu);  // clipped, tinted, part of it
  list.Stretch(all, {100, 60, 150, 170}, image, 70, true, false, 0xFFFFFFFFu);
  list.Stretch(all, {-20, 250, 90, 60}, image, 70, false, true, 0x90FFFF40u);
  list.CopyMask(all, 150, 300, mask, 0xE0FFFFFFu);
  list.StretchMask(all, {10, 330, 100, 50}, mask, 0xFF00FF00u);
  const raster::Corner quad[4] = {{40, 180, 0, 0}, {230, 140, 70, 0}, {260, 390, 70, 50}, {70, 380, 0, 50}};
  list.Quad(all, quad, &image, 0xFFFFFFFFu, true);
  const raster::Corner flat[4] = {{200, 10, 0, 0}, {290, 60, 0, 0}, {240, 150, 0, 0}, {150, 100, 0, 0}};
  list.Quad(all, flat, nullptr, 0x8000FFFFu, true);

  Picture one(300, 400, 0), many(300, 400, 0);
  list.Run(one.target(), nullptr);
  raster::Workers workers(4);
  for (int run = 0; run < 3; ++run) {
    std::fill(many.px.begin(), many.px.end(), 0u);
    list.Run(many.target(), &workers);
    EXPECT_EQ(std::memcmp(one.px.data(), many.px.data(), one.px.size() * 4), 0) << "run " << run;
  }
}

TEST(RasterTest, AQuadsTwoTrianglesCoverEachPixelOnceWithoutGaps) {
  // Half-transparent white over black: a pixel blended twice would be lighter, a gap black.
  struct Case {
    const char* name;
    raster::Corner corners[4];
  };
  const Case cases[] = {
      {"upright", {{10, 10, 0, 0}, {50, 10, 0, 0}, {50, 40, 0, 0}, {10, 40, 0, 0}}},
      {"turned", {{30, 5, 0, 0}, {58, 30, 0, 0}, {33, 58, 0, 0}, {5, 33, 0, 0}}},
      {"turned the other way", {{5, 33, 0, 0}, {33, 58, 0, 0}, {58, 30, 0, 0}, {30, 5, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(64, 64, 0xFF000000u);
    raster::Quad(p.target(), {0, 0, 64, 64}, c.corners, nullptr, 0x80FFFFFFu);
    int once = 0;
    for (std::uint32_t v : p.px) {
      const std::uint32_t r = v & 255;
      EXPECT_TRUE(r == 0 || r == 128) << "a pixel of " << r;
      once += r == 128;
    }
    EXPECT_GT(once, 500);
  }
}

TEST(RasterTest, AnImageKnowsItsOpaqueAndEmptyParts) {
  // Row 0 empty, row 1 half opaque, row 2 opaque with a soft pixel at each end.
  const std::uint8_t a[3][6] = {{0, 0, 0, 0, 0, 0}, {0, 255, 255, 255, 40, 0}, {90, 255, 255, 255, 255, 90}};
  std::vector<std::uint8_t> rgba;
  for (const auto& row : a)
    for (std::uint8_t alpha : row) rgba.insert(rgba.end(), {200, 100, 50, alpha});
  raster::Image image;
  image.Set(rgba.data(), 6, 3, true);
  EXPECT_FALSE(image.opaque);
  EXPECT_EQ(image.rows[0].hi - image.rows[0].lo, 0);
  EXPECT_EQ(image.rows[1].lo, 1);
  EXPECT_EQ(image.rows[1].hi, 5);
  EXPECT_EQ(image.rows[1].solidLo, 1);
  EXPECT_EQ(image.rows[1].solidHi, 4);
  EXPECT_EQ(image.rows[2].solidLo, 1);
  EXPECT_EQ(image.rows[2].solidHi, 5);
  // Drawn over grey: empty pixels keep it, opaque ones replace it, soft ones mix.
  Picture p(6, 3, 0xFF808080u);
  raster::Copy(p.target(), {0, 0, 6, 3}, 0, 0, image, 6, 0xFFFFFFFFu);
  EXPECT_EQ(p.px[0], 0xFF808080u);
  EXPECT_EQ(p.px[6 + 2], 0xFFC86432u);
  const std::uint32_t soft = p.px[12];
  EXPECT_GT(soft & 0xFF0000u, 0x800000u);
  EXPECT_LT(soft & 0xFF0000u, 0xC80000u);
}

}  // namespace
