/*
 * Draws small scenes with the software renderer and checks the resulting pixels, the renderer's
 * counts of uploads, rasterized texts and redrawn parts, and which font face is picked for a
 * string. A test changes scene objects, calls Draw() and then reads the canvas, so a change
 * reaches a pixel check with the next Draw() and not before. The first group leaves the renderer
 * in the mode the fixture gives it. The second switches it to incremental drawing and compares its
 * canvas with one that a second renderer fills from the same scene. The font tests use no scene.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/SortingLayer.h"
#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/sdl/SdlFixture.h"

using namespace engine;
using testing_support::SdlSceneTest;
using testing_support::SolidSprite;

namespace {

class RenderTest : public SdlSceneTest {
 protected:
  // Pixels of the rectangle (top-left origin) that are not the background.
  int Painted(int x0, int y0, int x1, int y1) {
    // Both ranges are half-open, so neighbouring rectangles share no pixel and an empty one gives
    // 0. The comparison with kBg is exact, so a faint antialiased glyph edge counts as painted
    // too.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != kBg;
    return n;
  }
};

// One camera setup with two pixels to probe, one on the sprite and one off it. Pixel x is 360 +
// (sprite x - camera x) * 640 / size and pixel y is 640 - (sprite y - camera y) * 640 / size, as
// world y grows upwards and pixel y downwards.
struct CameraCase {
  const char* name;
  Vector3 camera;
  float size;
  Vector2 expectRedAt;    // screen pixel, top-left origin
  Vector2 expectBgAt;
};

TEST_F(RenderTest, TheCameraPutsASpriteWhereItsPositionAndSizeSay) {
  AddSprite("red", Color(1, 0, 0), {1, 2, 0});  // one unit square
  const CameraCase cases[] = {
      // 100 px per unit: (1, 2) is 100 right of and 200 above the centre.
      {"centred", {0, 0, -10}, 6.4f, {460, 440}, {360, 640}},
      {"edge of the square", {0, 0, -10}, 6.4f, {505, 485}, {515, 440}},
      {"camera moved onto it", {1, 2, -10}, 6.4f, {360, 640}, {460, 440}},
      // Half the size: 200 px per unit, the square is 200 px wide around (560, 240).
      {"zoomed in", {0, 0, -10}, 3.2f, {650, 240}, {670, 240}},
      {"zoomed out", {0, 0, -10}, 12.8f, {430, 540}, {440, 540}},
  };
  // The close probes follow from the square's half width. At size 6.4 it covers x 410..510 and y
  // 390..490, so (505, 485) is in and x 515 is out. At size 12.8 a unit is 50 px and the centre is
  // (410, 540), so it ends at x 435, between the probes at 430 and 440.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera_->transform()->SetPosition(c.camera);
    camera_->orthographicSize = c.size;
    Draw();
    EXPECT_EQ(At(int(c.expectRedAt.x), int(c.expectRedAt.y)), kRed);
    EXPECT_EQ(At(int(c.expectBgAt.x), int(c.expectBgAt.y)), kBg);
  }
}

TEST_F(RenderTest, ColourTintsAndAlphaBlendsOverWhatIsBehind) {
  auto* sr = AddSprite("white", Color(1, 1, 1), {0, 0, 0});
  // White pixels take on the tint unchanged, so the expected values come from this colour and the
  // background: red 255 * 0.5 = 127.5, green 128 * 0.5 = 64, blue 51 * 0.5 = 25.5. The tolerance
  // of 2 absorbs the rounding in tint and blend.
  sr->color = Color(1, 0.5f, 0, 0.5f);
  // The same on the first frame and once the steady tint is kept baked into a copy.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    Draw();
    Rgba p = At(360, 640);
    // Half of (255, 128, 0) over (0, 0, 51).
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 64, 2);
    EXPECT_NEAR(p.b, 26, 2);
  }
  sr->color = Color(0, 0, 1, 1);  // a new tint shows at once
  Draw();
  EXPECT_EQ(At(360, 640), kBlue);
}

TEST_F(RenderTest, OnlyActiveObjectsWithEnabledRenderersDraw) {
  GameObject* parent = GameObject::Create("parent");
  auto* sr = AddSprite("child", Color(1, 0, 0), {0, 0, 0}, 100, 100, parent->transform());
  Draw();
  EXPECT_EQ(At(360, 640), kRed);

  parent->SetActive(false);  // inactive in the hierarchy
  Draw();
  EXPECT_EQ(At(360, 640), kBg);

  parent->SetActive(true);
  sr->SetEnabled(false);
  Draw();
  EXPECT_EQ(At(360, 640), kBg);
  // The count tells a skipped sprite from one that was drawn but left no mark, which the pixel
  // alone cannot.
  EXPECT_EQ(renderer_->lastFrame().sprites, 0);

  sr->SetEnabled(true);
  camera_->gameObject()->SetActive(false);  // no main camera: no sprites, no crash
  Draw();
  EXPECT_EQ(renderer_->lastFrame().sprites, 0);
}

TEST_F(RenderTest, SortingLayerThenOrderDecidesWhatIsOnTop) {
  auto* red = AddSprite("red", Color(1, 0, 0), {0, 0, 0});
  // Red covers x 310..410 and blue 340..440, so the probe at x 360 lies in both and shows
  // whichever is drawn last.
  AddSprite("blue", Color(0, 0, 1), {0.3f, 0, 0});
  red->sortingOrder = 1;
  Draw();
  EXPECT_EQ(At(360, 640), kRed);
  red->sortingOrder = -1;
  Draw();
  EXPECT_EQ(At(360, 640), kBlue);

  SortingLayer::SetLayers({"Back", "Default", "Front"});
  red->sortingLayerName = "Front";
  red->sortingOrder = -100;  // the layer counts before the order
  Draw();
  EXPECT_EQ(At(360, 640), kRed);
  red->sortingLayerName = "Back";
  red->sortingOrder = 100;
  Draw();
  EXPECT_EQ(At(360, 640), kBlue);
  // The order of 100 is still set from the step before, so once red shares blue's layer it wins by
  // order.
  red->sortingLayerName = "NoSuchLayer";  // sorts as Default
  Draw();
  EXPECT_EQ(At(360, 640), kRed);
  // The layers were set by a static call and not on the renderer, so the list is emptied by hand
  // here.
  SortingLayer::SetLayers({});
}

TEST_F(RenderTest, ParentsScaleAndRotationApplyToChildren) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetLocalScale({2, 1, 1});
  AddSprite("wide", Color(1, 0, 0), {1, 0, 0}, 100, 100, parent->transform());
  Draw();
  // At world (2, 0), two units wide, one high: x 460..660, y 590..690.
  EXPECT_EQ(At(470, 640), kRed);
  EXPECT_EQ(At(650, 640), kRed);
  EXPECT_EQ(At(560, 580), kBg);
  EXPECT_EQ(At(450, 640), kBg);

  parent->transform()->SetLocalScale({1, 1, 1});
  // A quarter turn about z takes the child's offset (1, 0) to (0, 1), which is pixel (360, 540),
  // and swaps the bar's extents from 200 x 50 px to 50 x 200. The scale is back at 1, so it no
  // longer stretches the bar.
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalPosition({0, 0, 0});
  // The child is a 2 x 0.5 bar at local (1, 0): turned, it stands upright at world (0, 1).
  auto* bar = parent->transform()->GetChild(0)->GetComponent<SpriteRenderer>();
  bar->sprite = SolidSprite(Color(0, 1, 0), 200, 50);
  Draw();
  EXPECT_EQ(At(360, 460), kGreen);  // x 335..385, y 440..640
  EXPECT_EQ(At(360, 630), kGreen);
  EXPECT_EQ(At(400, 540), kBg);     // where the unturned bar would be
  EXPECT_EQ(At(360, 420), kBg);
}

TEST_F(RenderTest, FlipMirrorsTheSprite) {
  // Left half red, right half blue.
  auto* sr = AddSprite("halves", Color(1, 0, 0), {0, 0, 0}, 100, 100);
  // The pixels are written before the first Draw(), so the first upload already has both halves
  // and the version need not change.
  auto& px = sr->sprite->texture->pixels;
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) {
      // Rows are 100 pixels of four bytes, red, green, blue, alpha: x 50, y 1 starts at (100 + 50)
      // * 4 = 600. Green and alpha stay as they were.
      size_t i = static_cast<size_t>((y * 100 + x) * 4);
      px[i] = 0;
      px[i + 2] = 255;
    }
  Draw();
  EXPECT_EQ(At(320, 640), kRed);
  EXPECT_EQ(At(400, 640), kBlue);
  sr->flipX = true;
  Draw();
  EXPECT_EQ(At(320, 640), kBlue);
  EXPECT_EQ(At(400, 640), kRed);
  // A negative scale mirrors too, and undoes the flip; zoomed, the halves stay in place.
  sr->transform()->SetLocalScale({-1, 1, 1});
  // At 200 px per unit the sprite covers x 260..460, so 280 and 440 fall in its two halves and 250
  // just outside.
  camera_->orthographicSize = 3.2f;
  Draw();
  EXPECT_EQ(At(280, 640), kRed);
  EXPECT_EQ(At(440, 640), kBlue);
  EXPECT_EQ(At(250, 640), kBg);
}

TEST_F(RenderTest, TexturesUploadOnceAndAgainOnlyWhenTheirVersionChanges) {
  auto* a = AddSprite("a", Color(1, 0, 0), {-1, 0, 0});
  auto* b = AddSprite("b", Color(1, 0, 0), {1, 0, 0});
  // The texture b came with is dropped before any draw, so a count of one shows that uploads go by
  // texture and not by renderer.
  b->sprite = a->sprite;  // one texture, two sprites
  Draw();
  EXPECT_EQ(renderer_->textures().uploads(), 1u);
  Draw();
  Draw();
  EXPECT_EQ(renderer_->textures().uploads(), 1u);

  auto& tex = *a->sprite->texture;
  for (size_t i = 0; i < tex.pixels.size(); i += 4) tex.pixels[i] = 0, tex.pixels[i + 1] = 255;
  Draw();
  EXPECT_EQ(At(260, 640), kRed) << "changed pixels without a new version are not re-read";
  ++tex.version;
  Draw();
  // One more upload serves both sprites, since they still share the texture.
  EXPECT_EQ(renderer_->textures().uploads(), 2u);
  EXPECT_EQ(At(260, 640), kGreen);
  EXPECT_EQ(At(460, 640), kGreen);
}

TEST_F(RenderTest, AZoomMakesNoCopyPerFrameAndASteadySizeMakesOne) {
  auto* sr = AddSprite("red", Color(1, 0, 0), {0, 0, 0});
  sr->flipX = true;
  Draw();
  const auto base = renderer_->textures().uploads();
  for (int i = 0; i < 20; ++i) {
    camera_->orthographicSize = 2.0f + 0.2f * i;  // a new size every frame
    Draw();
    // Half the sprite's width in pixels. At size 2 a unit is 320 px, half is 160 and the left edge
    // is x 200, so the probes are 203 and 197. At size 5.8 half is 55.17, cut to 55, and the 3 px
    // margin covers the lost fraction.
    const int half = static_cast<int>(640 / camera_->orthographicSize * 0.5f);
    EXPECT_EQ(At(360 - half + 3, 640), kRed);
    EXPECT_EQ(At(360 - half - 3, 640), kBg);
  }
  EXPECT_EQ(renderer_->textures().uploads(), base);
  // The loop ended at size 5.8, so this is the second frame in a row at that size.
  Draw();  // the same size twice: now worth a copy
  EXPECT_EQ(renderer_->textures().uploads(), base + 1);
  Draw();
  EXPECT_EQ(renderer_->textures().uploads(), base + 1);
  EXPECT_GT(renderer_->textures().variantBytes(), 0);
  // Unused copies go after a while.
  sr->SetEnabled(false);
  // Copies age while frames are drawn without them, so the disabled sprite has to sit through many
  // draws before the bytes reach zero.
  for (int i = 0; i < 200; ++i) Draw();
  EXPECT_EQ(renderer_->textures().variantBytes(), 0);
}

TEST_F(RenderTest, TheCanvasDrawsOverTheSpritesInItsOrder) {
  // The sprite fills the whole picture, so red at a probe means that no image covers it there. Its
  // order of 1000 is far above the images' orders and still must not lift it over the canvas.
  auto* back = AddSprite("everywhere", Color(1, 0, 0), {0, 0, 0}, 720, 1280);
  back->sortingOrder = 1000;
  // Canvas units: origin bottom-left, one unit a logical pixel.
  GameObject* imgGo = GameObject::Create("Panel");
  imgGo->transform()->SetPosition({100, 1180, 0});
  auto* img = imgGo->AddComponent<ui::Image>();
  img->color = Color(0, 0, 1);
  // The rectangle is centred on the position and pixel y is 1280 - canvas y, so the panel covers x
  // 50..150, y 70..130. The button below covers x 100..140, y 80..120, inside it.
  img->size = {100, 60};
  GameObject* btnGo = GameObject::Create("PlayButton");
  btnGo->transform()->SetPosition({120, 1180, 0});
  auto* btnImg = btnGo->AddComponent<ui::Image>();
  btnImg->sprite = SolidSprite(Color(1, 1, 1), 8, 8);
  btnImg->color = Color(0, 1, 0);
  btnImg->size = {40, 40};
  btnGo->AddComponent<ui::Button>();
  Draw();
  EXPECT_EQ(At(360, 640), kRed);
  EXPECT_EQ(At(60, 100), kBlue);    // the panel, left of the button
  EXPECT_EQ(At(120, 100), kGreen);  // the button on the panel: created later
  EXPECT_EQ(renderer_->lastFrame().images, 2);

  img->sortingOrder = 1;  // a higher order goes over
  Draw();
  EXPECT_EQ(At(120, 100), kBlue);
  // ButtonAt() takes canvas units, so (120, 1180) is the pixel (120, 100) probed above. An image
  // without a button on top gives null, not the button beneath it.
  EXPECT_EQ(ui::EventSystem::ButtonAt({120, 1180}), nullptr) << "the panel over the button takes the click";
  // With equal orders the object created later is on top again, for clicks as for drawing.
  img->sortingOrder = 0;
  EXPECT_EQ(ui::EventSystem::ButtonAt({120, 1180}), btnGo->GetComponent<ui::Button>());
  img->sortingOrder = 1;

  // The panel is still ordered above the button, which shows at x 120 because the unfilled part
  // draws nothing. The probe at x 90 lies between the fill's end at 75 and the button's start at
  // 100.
  img->fillAmount = 0.25f;  // filled from the left: x 50..75
  Draw();
  EXPECT_EQ(At(60, 100), kBlue);
  EXPECT_EQ(At(120, 100), kGreen);
  EXPECT_EQ(At(90, 100), kRed);

  imgGo->SetActive(false);
  btnImg->SetEnabled(false);
  Draw();
  EXPECT_EQ(At(60, 100), kRed);
  EXPECT_EQ(At(120, 100), kRed);
}

TEST_F(RenderTest, TextsDrawInTheirRectAndAreRasterizedOnce) {
  GameObject* go = GameObject::Create("Score");
  go->transform()->SetPosition({360, 1000, 0});
  auto* text = go->AddComponent<ui::Text>();
  text->text = "12345";
  text->fontSize = 60;
  text->size = {400, 100};
  text->color = Color(1, 1, 0);
  Draw();
  // Without a font there are no glyphs to measure, so such a machine skips the rest instead of
  // failing.
  if (!Debug::Captured().empty() && Debug::Contains("no font found")) GTEST_SKIP() << "no fonts installed";
  // Centred in x 160..560, y 230..330 (top-left origin).
  EXPECT_GT(Painted(160, 230, 560, 330), 500);
  // Neither count can be negative, so the sum is zero only if nothing is painted above or below
  // the rect.
  EXPECT_EQ(Painted(0, 0, 720, 230) + Painted(0, 330, 720, 1280), 0);
  EXPECT_EQ(Painted(160, 230, 260, 330), 0) << "a short centred text leaves the rect's left part empty";

  const auto once = renderer_->texts().rasterized();
  EXPECT_EQ(once, 1u);
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_EQ(renderer_->texts().rasterized(), once) << "a steady frame draws no new text";

  text->alignment = ui::TextAnchor::UpperLeft;
  Draw();
  EXPECT_GT(Painted(160, 230, 260, 330), 0);
  text->text = "678";
  Draw();
  // Two changes were drawn since the first count, the alignment and the string, which makes 1 + 2
  // = 3.
  EXPECT_EQ(renderer_->texts().rasterized(), once + 2);

  // A text no longer drawn is let go after a while.
  go->SetActive(false);
  for (int i = 0; i < 200; ++i) Draw();
  EXPECT_EQ(renderer_->texts().size(), 0u);
}

TEST_F(RenderTest, TheLogicalScreenIsLetterboxedInAnyShape) {
  // Declared before r, so that r, which draws through this canvas's renderer, is destroyed first.
  sdl::SoftwareCanvas wide(1000, 1000);
  sdl::SceneRenderer r(wide.renderer(), kW, kH);
  AddSprite("red", Color(1, 0, 0), {0, 0, 0});
  // The scale is the smaller of 1000 / 720 and 1000 / 1280, 0.78125, so the picture is 562.5 px
  // wide and starts at x 218.75. The red square covers about 461..539, which leaves y 550 to the
  // background.
  r.Render();
  // 1000 / 1280 of the logical size, centred: bars left and right.
  EXPECT_EQ(wide.Pixel(10, 500), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(wide.Pixel(990, 500), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(wide.Pixel(230, 500), kBg);
  EXPECT_EQ(wide.Pixel(500, 500), kRed);
  EXPECT_EQ(wide.Pixel(500, 550), kBg);  // 100 logical px are 78 here
}

TEST(FontLibraryTest, PicksTheCjkFaceForChineseAndLatinOtherwise) {
  sdl::FontLibrary fonts;
  // Both faces are needed to see a choice: without the Cjk one Pick() answers Latin for Chinese
  // text too.
  if (fonts.path(sdl::FontLibrary::Latin).empty() || fonts.path(sdl::FontLibrary::Cjk).empty())
    GTEST_SKIP() << "fonts not installed";
  EXPECT_EQ(fonts.Pick("Best 120"), sdl::FontLibrary::Latin);
  EXPECT_EQ(fonts.Pick("Héros — naïve €"), sdl::FontLibrary::Latin);
  EXPECT_EQ(fonts.Pick("最高分 120"), sdl::FontLibrary::Cjk);
  // The bytes 0xff and 0xfe cannot occur in UTF-8, so this checks that malformed text still gets a
  // face.
  EXPECT_EQ(fonts.Pick("\xff\xfe broken"), sdl::FontLibrary::Latin);
  EXPECT_NE(fonts.Open(sdl::FontLibrary::Cjk, 24), nullptr);
}

TEST(FontLibraryTest, MissingFontsGiveOneLineAndDrawNothing) {
  Debug::ClearCaptured();
  Debug::SetEcho(false);
  {
    sdl::FontLibrary none("/nonexistent/DejaVuSans.ttf", "");
    EXPECT_FALSE(none.HasAnyFont());
    EXPECT_EQ(none.Open(sdl::FontLibrary::Latin, 20), nullptr);
    EXPECT_EQ(none.Open(sdl::FontLibrary::Cjk, 20), nullptr);
  }
  auto log = Debug::Captured();
  // Two missing faces and two failed Open() calls together leave one line, so the message is not
  // repeated per face or per call.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("no font found"), std::string::npos);

  // Drops the message from the block above, so that the next count starts from zero.
  Debug::ClearCaptured();
  sdl::FontLibrary found;
  if (found.path(sdl::FontLibrary::Latin).empty()) GTEST_SKIP() << "fonts not installed";
  sdl::FontLibrary latinOnly(found.path(sdl::FontLibrary::Latin), "/nonexistent/wqy-microhei.ttc");
  EXPECT_EQ(Debug::Captured().size(), 1u);
  // With the Cjk face missing, Pick() names Latin, and a direct Open() for Cjk still returns a
  // font.
  EXPECT_EQ(latinOnly.Pick("最高分"), sdl::FontLibrary::Latin);
  EXPECT_NE(latinOnly.Open(sdl::FontLibrary::Cjk, 20), nullptr) << "falls back to the face there is";
  Debug::SetEcho(true);
}

}  // namespace

namespace {

// An incremental renderer draws only where the frame changed; what it shows must be what a
// renderer drawing every frame whole shows, after any change.
class IncrementalRenderTest : public RenderTest {
 protected:
  // The base SetUp() makes the canvas, renderer and camera used here, so it runs first.
  // Incremental mode goes on before any frame is drawn, and wholeRenderer_ is left without it to
  // serve as the reference.
  void SetUp() override {
    RenderTest::SetUp();
    renderer_->SetIncremental(true);
    whole_ = std::make_unique<sdl::SoftwareCanvas>(kW, kH);
    ASSERT_TRUE(whole_->ok()) << whole_->error();
    wholeRenderer_ = std::make_unique<sdl::SceneRenderer>(whole_->renderer(), kW, kH);
  }
  // The second renderer goes before the canvas whose SDL renderer it was given, and both go before
  // the base takes the engine down.
  void TearDown() override {
    wholeRenderer_.reset();
    whole_.reset();
    RenderTest::TearDown();
  }
  // Both draw the frame; the number of pixels where they differ.
  int Differences() {
    // Each call draws one frame on both canvases, so two calls in a row check two frames, and
    // Damage() afterwards describes the frame drawn here.
    Draw();
    wholeRenderer_->Render();
    const std::uint8_t* a = canvas_->Bgra();
    const std::uint8_t* b = whole_->Bgra();
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // One offset serves both buffers because both canvases are kW x kH. Rows step by the
        // pitch, which may be larger than kW * 4.
        const size_t at = static_cast<size_t>(y) * canvas_->pitch() + static_cast<size_t>(x) * 4;
        n += std::memcmp(a + at, b + at, 4) != 0;
      }
    return n;
  }
  const SDL_Rect& Damage() { return renderer_->damage(); }
  std::unique_ptr<sdl::SoftwareCanvas> whole_;
  std::unique_ptr<sdl::SceneRenderer> wholeRenderer_;
};

TEST_F(IncrementalRenderTest, AnUnchangedFrameDrawsNothingAndAChangeOnlyItsPlace) {
  auto* red = AddSprite("red", Color(1, 0, 0), {-2, 3, 0});
  auto* green = AddSprite("green", Color(0, 1, 0), {2, -3, 0});
  Draw();
  EXPECT_EQ(Damage().w * Damage().h, kW * kH) << "the first frame is drawn whole";
  Draw();
  EXPECT_EQ(Damage().w * Damage().h, 0) << "nothing changed: nothing drawn";
  Draw();
  EXPECT_EQ(Damage().w * Damage().h, 0);

  red->transform()->SetPosition({-1.5f, 3, 0});  // 50 px to the right: 110..260 by 290..390 at most
  EXPECT_EQ(Differences(), 0);
  // The old place, x 110..210, has to be redrawn along with the new one, 160..260, or a red strip
  // would stay behind. The bounds leave 10 px of slack around these 150 x 100 px.
  EXPECT_GE(Damage().x, 100);
  EXPECT_LE(Damage().x + Damage().w, 270);
  EXPECT_LE(Damage().h, 110);

  // Two changes far apart: two small parts, not the whole stretch between them.
  red->transform()->SetPosition({-2, 3, 0});
  green->transform()->SetPosition({2.5f, -3, 0});
  EXPECT_EQ(Differences(), 0);
  long drawn = 0;
  // Red needs x 110..260 and green x 510..660, 150 x 100 px each, so the limit of 35200 px holds
  // for two parts. One rectangle around both would be 550 x 700, or 385000 px.
  for (const SDL_Rect& r : renderer_->damageAreas()) drawn += static_cast<long>(r.w) * r.h;
  EXPECT_EQ(renderer_->damageAreas().size(), 2u);
  EXPECT_LT(drawn, 2 * 160 * 110);

  renderer_->Invalidate();  // an uncovered window
  Draw();
  EXPECT_EQ(Damage().w * Damage().h, kW * kH);
}

TEST_F(IncrementalRenderTest, AChangeOfLessThanAPixelDrawsNothing) {
  auto* red = AddSprite("red", Color(1, 0, 0), {-2, 3, 0});  // 110..210 by 290..390
  ASSERT_EQ(Differences(), 0);
  struct Step {
    const char* name;
    std::function<void()> apply;
    bool drawn;
  };
  // At 100 px per unit, x -1.997 puts the left edge at 110.3, which rounds to 110 as before, while
  // -1.994 gives 110.6 and rounds to 111. The steps add up: the third still has the 1.003 scale of
  // the second.
  const Step steps[] = {
      {"moved a third of a pixel", [&] { red->transform()->SetPosition({-1.997f, 3, 0}); }, false},
      {"stretched by a third of a pixel", [&] { red->transform()->SetLocalScale({1, 1.003f, 1}); }, false},
      {"moved across a pixel's middle", [&] { red->transform()->SetPosition({-1.994f, 3, 0}); }, true},
      {"stretched by a pixel", [&] { red->transform()->SetLocalScale({1, 1.01f, 1}); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply();
    EXPECT_EQ(Differences(), 0);
    EXPECT_EQ(Damage().w * Damage().h > 0, s.drawn);
  }
}

TEST_F(IncrementalRenderTest, WhatItShowsIsTheWholeFrameAfterEachKindOfChange) {
  auto* red = AddSprite("red", Color(1, 0, 0), {-1, 0, 0}, 200, 200);
  auto* green = AddSprite("green", Color(0, 1, 0), {0, 0, 0});
  auto* blue = AddSprite("blue", Color(0, 0, 1), {1, 1, 0}, 100, 50);
  auto* image = GameObject::Create("Bar")->AddComponent<ui::Image>();
  image->transform()->SetPosition({360, 200, 0});
  image->size = {300, 40};
  image->color = Color(1, 1, 0);
  auto* text = GameObject::Create("Score")->AddComponent<ui::Text>();
  text->transform()->SetPosition({360, 1000, 0});
  text->text = "12";
  text->fontSize = 60;
  text->size = {400, 100};
  GameObject* group = GameObject::Create("group");
  AddSprite("in the group", Color(0, 1, 1), {-2, -2, 0}, 100, 100, group->transform());
  // Has no renderer yet, so that the changes below can add one to an existing object and later
  // destroy it.
  GameObject* bare = GameObject::Create("bare");
  bare->transform()->SetPosition({2, 2, 0});
  // Gives both renderers a first frame, so that each change is then drawn against an earlier
  // picture.
  ASSERT_EQ(Differences(), 0);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The order matters, because each lambda refers to the objects above and starts from the state
  // the earlier ones left. The renderer on bare is added before it is destroyed, and blue is
  // turned and mirrored before it goes.
  const Change changes[] = {
      {"added", [&] { AddSprite("late", Color(1, 1, 1), {-1, -3, 0}); }},
      {"a renderer added", [&] { bare->AddComponent<SpriteRenderer>()->sprite = SolidSprite(Color(1, 0.5f, 0), 80, 80); }},
      {"renderer disabled", [&] { green->SetEnabled(false); }},
      {"renderer enabled", [&] { green->SetEnabled(true); }},
      {"hidden with its parent", [&] { group->SetActive(false); }},
      {"shown with its parent", [&] { group->SetActive(true); }},
      {"copied and moved", [&] { Instantiate(*group)->transform()->SetPosition({1, -4, 0}); }},
      {"a renderer destroyed", [&] { Destroy(bare->GetComponent<SpriteRenderer>()); }},
      {"moved", [&] { green->transform()->SetPosition({0.3f, 0.2f, 0}); }},
      {"turned", [&] { blue->transform()->SetRotation(Quaternion::Euler({0, 0, 30})); }},
      {"scaled", [&] { red->transform()->SetLocalScale({1.3f, 0.7f, 1}); }},
      {"recoloured", [&] { red->color = Color(1, 0, 1, 0.5f); }},
      {"brought to the front", [&] { green->sortingOrder = 10; }},
      {"sent back", [&] { green->sortingOrder = -10; }},
      {"mirrored", [&] { blue->flipX = true; }},
      {"repainted", [&] {
         // Sets the red byte in the first half of the rows, which turns green to yellow there. The
         // version must go up afterwards: otherwise both renderers would keep the old upload and
         // agree on a stale picture.
         auto& px = green->sprite->texture->pixels;
         for (size_t i = 0; i < px.size() / 2; i += 4) px[i] = 255;
         ++green->sprite->texture->version;
       }},
      {"hidden", [&] { red->gameObject()->SetActive(false); }},
      {"shown again", [&] { red->gameObject()->SetActive(true); }},
      {"destroyed", [&] { blue->gameObject()->SetActive(false), Destroy(blue->gameObject()); }},
      {"bar filled", [&] { image->fillAmount = 0.4f; }},
      {"text changed", [&] { text->text = "13"; }},
      {"camera moved", [&] { camera_->transform()->SetPosition({0.5f, 0, -10}); }},
      {"background changed", [&] { camera_->backgroundColor = Color(0.2f, 0, 0); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    Frames(1);  // destroys land at the frame's end
    EXPECT_EQ(Differences(), 0);
    EXPECT_EQ(Differences(), 0) << "the frame after (cached copies made)";
  }
}

}  // namespace
