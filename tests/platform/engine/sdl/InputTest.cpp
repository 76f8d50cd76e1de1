/*
 * Checks that pointer, key and window events end up where the engine and its buttons expect them,
 * whatever the window's shape. The mapping tests work on the letterbox alone: they turn a logical
 * point into a window point by their own arithmetic, send it back through the class and see which
 * button was clicked. The backend tests hand-build SDL events, pass them to a backend with a
 * hidden window, then run frames and read the engine's input state, the recorded clicks or the
 * window's pixels. Order matters there: events are fed first, and a frame has to run before polled
 * input shows them.
 */
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/engine/Camera.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/sdl/Letterbox.h"
#include "platform/engine/sdl/SdlBackend.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/sdl/SdlFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Two buttons of the canvas (units: logical pixels, origin bottom-left).
struct TwoButtons {
  ui::Button* left = nullptr;
  ui::Button* right = nullptr;
  // Names of the clicked buttons in the order of the clicks, so that a test can check order and
  // repeats as well as presence.
  std::vector<std::string> clicks;
  TwoButtons() {
    left = Make("LeftButton", {180, 150});
    right = Make("RightButton", {540, 150});
  }
  ui::Button* Make(const char* name, Vector2 centre) {
    // The size below makes each button span 100 pixels to either side of its centre and 80 above
    // and below: the left one covers x 80 to 280, the right one 440 to 640, both y 70 to 230. The
    // gap from 280 to 440 is what the tests aim at for a miss.
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(centre);
    go->AddComponent<ui::Image>()->size = {200, 160};
    auto* b = go->AddComponent<ui::Button>();
    // The listener keeps a pointer to this object, so a TwoButtons must stay where it was built
    // and outlive any click on its buttons.
    b->AddListener([this](GameObject* g) { clicks.push_back(g->name()); });
    return b;
  }
};

// Where a logical point (origin bottom-left) shows in a window of w x h coordinates whose pixels
// are dpi times as many, worked out from the letterbox's definition: the largest 720 x 1280
// rectangle that fits, centred.
Vector2 WindowPointOf(Vector2 logical, int w, int h, float dpi) {
  // The fit is done in pixels and divided by dpi at the end, because events arrive in window
  // coordinates. For (180, 150) in 1000 x 1000 at dpi 1, s is 0.78125 and x0 is 218.75, so the
  // point lies at x 218.75 + 140.625 = 359.4 and, with y turned over, at 1130 * 0.78125 = 882.8.
  float pw = w * dpi, ph = h * dpi;
  float s = std::min(pw / 720.0f, ph / 1280.0f);
  float x0 = (pw - 720 * s) / 2, y0 = (ph - 1280 * s) / 2;
  return {(x0 + logical.x * s) / dpi, (y0 + (1280 - logical.y) * s) / dpi};
}

// The parameters are the window's width and height in coordinates, then the number of pixels to a
// coordinate.
class PointerMapping : public EngineTest, public ::testing::WithParamInterface<std::tuple<int, int, float>> {};

TEST_P(PointerMapping, AClickAtAButtonsWindowPositionReachesIt) {
  auto [w, h, dpi] = GetParam();
  const int pw = static_cast<int>(w * dpi), ph = static_cast<int>(h * dpi);
  sdl::Letterbox box(720, 1280);
  TwoButtons ui;
  // A point on a bar maps to no value and is never passed on as a click.
  auto click = [&](Vector2 window) {
    auto p = box.WindowToLogical(window, w, h, pw, ph);
    if (p) ui::EventSystem::Click(*p);
    return p;
  };
  click(WindowPointOf({180, 150}, w, h, dpi));
  // Logical (630, 220) is 10 pixels inside the button's right and top edges, so even a small error
  // of scale or offset would miss it. A centre alone would forgive that.
  click(WindowPointOf({540 + 90, 150 + 70}, w, h, dpi));  // near a corner of the right one
  click(WindowPointOf({360, 150}, w, h, dpi));            // between the two: nothing
  EXPECT_EQ(ui.clicks, (std::vector<std::string>{"LeftButton", "RightButton"}));

  // The bars are outside the screen.
  const bool wide = w * 1280 > h * 720, tall = w * 1280 < h * 720;
  EXPECT_EQ(box.WindowToLogical({1, h / 2.0f}, w, h, pw, ph).has_value(), !wide);
  EXPECT_EQ(box.WindowToLogical({w - 1.0f, h / 2.0f}, w, h, pw, ph).has_value(), !wide);
  EXPECT_EQ(box.WindowToLogical({w / 2.0f, 1}, w, h, pw, ph).has_value(), !tall);
  EXPECT_EQ(box.WindowToLogical({w / 2.0f, h - 1.0f}, w, h, pw, ph).has_value(), !tall);
  // With the last argument true, a point outside is pulled to the nearest edge instead of
  // rejected. Beyond the window's top-left that is logical (0, 1280), since logical y grows
  // upwards.
  auto clamped = box.WindowToLogical({-50, -50}, w, h, pw, ph, true);
  ASSERT_TRUE(clamped);
  EXPECT_NEAR(clamped->x, 0, 1e-3);
  EXPECT_NEAR(clamped->y, 1280, 1e-3);
}

// A square and a narrow window, each at one and two pixels to a coordinate, and one of exactly the
// screen's shape, where no bars exist.
INSTANTIATE_TEST_SUITE_P(WindowShapes, PointerMapping,
                         ::testing::Values(std::make_tuple(1000, 1000, 1.0f), std::make_tuple(400, 1000, 1.0f),
                                           std::make_tuple(1000, 1000, 2.0f), std::make_tuple(400, 1000, 2.0f),
                                           std::make_tuple(720, 1280, 1.0f)),
                         [](const auto& p) {
                           // Names have to be unique and free of punctuation, as in 1000x1000Dpi2.
                           // The cast drops fractions, so two densities such as 1.0 and 1.5 for
                           // one window size would collide.
                           return std::to_string(std::get<0>(p.param)) + "x" + std::to_string(std::get<1>(p.param)) +
                                  "Dpi" + std::to_string(static_cast<int>(std::get<2>(p.param)));
                         });

TEST(LetterboxTest, BarsGoWhereTheWindowIsTooWideOrTooTall) {
  sdl::Letterbox box(720, 1280);
  auto wide = box.Fit(1000, 1000);
  EXPECT_EQ(wide.h, 1000);
  EXPECT_EQ(wide.y, 0);
  // 720 * 0.78125 is 562.5 and the bar beside it 218.75; the tolerance of 1 leaves the direction
  // of rounding open.
  EXPECT_NEAR(wide.w, 562, 1);
  EXPECT_NEAR(wide.x, 219, 1);
  auto tall = box.Fit(400, 1000);
  EXPECT_EQ(tall.w, 400);
  EXPECT_EQ(tall.x, 0);
  EXPECT_NEAR(tall.h, 711, 1);
  EXPECT_NEAR(tall.y, 144, 1);
  // A window without area must give an empty rectangle and no logical point, as there is no scale
  // to divide by.
  EXPECT_EQ(box.Fit(0, 500).w, 0);
  EXPECT_FALSE(box.WindowToLogical({1, 1}, 0, 0, 0, 0).has_value());
}

// The backend with a hidden window of SDL's offscreen driver; events are fed as SDL gives them.
class BackendTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The software renderer on plain memory: no GL stack in a test.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Both hints must be set before the backend opens, because SDL reads them while it creates the
    // window's renderer and surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl::SdlBackend::Config c;
    c.hidden = true;
    c.sound = false;
    std::string error;
    backend_ = sdl::SdlBackend::Open(c, error);
    // A fatal failure here makes the test framework skip the test's body, so the tests can use the
    // backend without checking it. TearDown still runs, and resetting an empty pointer does no
    // harm.
    ASSERT_TRUE(backend_) << error;
  }
  void TearDown() override {
    // The backend goes before the engine state that the base class tears down, the reverse of the
    // order in SetUp.
    backend_.reset();
    EngineTest::TearDown();
  }
  // Reads the size back, since a window system may refuse or alter a requested one and every
  // expected position depends on it. A failed assertion leaves only this helper, not the calling
  // test.
  void Resize(int w, int h) {
    SDL_SetWindowSize(backend_->window(), w, h);
    int gw = 0, gh = 0;
    SDL_GetWindowSize(backend_->window(), &gw, &gh);
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
  }
  void Mouse(Vector2 window, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    // SDL's mouse positions are whole numbers, so the fraction is cut off. In a 400 wide window
    // one coordinate is 1.8 logical pixels, which is why position checks on the mouse allow 2.
    e.button.x = static_cast<int>(window.x);
    e.button.y = static_cast<int>(window.y);
    backend_->HandleEvent(e, eng());
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, hence the division by its
  // current size. The id is SDL's own and can be any number.
  void Finger(SDL_FingerID id, Vector2 window, Uint32 type) {
    int w = 0, h = 0;
    SDL_GetWindowSize(backend_->window(), &w, &h);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = window.x / w;
    e.tfinger.y = window.y / h;
    backend_->HandleEvent(e, eng());
  }
  void Key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    backend_->HandleEvent(e, eng());
  }
  void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    backend_->HandleEvent(e, eng());
  }
  std::unique_ptr<sdl::SdlBackend> backend_;
};

TEST_F(BackendTest, MouseClicksReachButtonsThroughTheLetterboxAtAnyWindowSize) {
  TwoButtons ui;
  // Each shape puts bars on a different axis. No frame is run in this loop, so a click has to be
  // delivered while the release event is being handled.
  for (auto [w, h] : {std::pair{1000, 1000}, std::pair{400, 1000}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Resize(w, h);
    ui.clicks.clear();
    Vector2 left = WindowPointOf({180, 150}, w, h, 1), right = WindowPointOf({540, 150}, w, h, 1);
    Mouse(left, true);
    Mouse(left, false);
    Mouse(right, true);
    Mouse(left, false);  // pressed on one, released on the other: no click
    Mouse(WindowPointOf({360, 600}, w, h, 1), true);
    Mouse(right, false);  // pressed outside every button
    Mouse({1, h / 2.0f}, true);  // on the bar of the wide window, the edge of the tall one
    Mouse({1, h / 2.0f}, false);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"LeftButton"}));
  }
}

// What the window shows, read back from its surface (top-left origin).
SDL_Color WindowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  // The colour returned on failure is none of the pure ones the tests look for, so a missing
  // surface or an outside position fails the check rather than passing as black.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {1, 2, 3, 4};
  Uint32 v = 0;
  std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_Color c{0, 0, 0, 255};
  SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
  return c;
}

TEST_F(BackendTest, EveryWindowSizeAndFullScreenChangeShowsTheLetterboxedFrame) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  // Half the view's height is 6.4 units, so 1280 logical pixels span 12.8 units, or 100 pixels to
  // a unit.
  camera->orthographicSize = 6.4f;
  camera->backgroundColor = Color(0, 0, 1);
  // A red square in the middle of the logical screen, a fifth of its width.
  GameObject::Create("Red")->AddComponent<SpriteRenderer>()->sprite = testing_support::SolidSprite(Color(1, 0, 0), 144, 144);

  auto expectLetterboxed = [&] {
    backend_->PollEvents(eng());  // the window's own events, as the loop takes them
    backend_->Render(eng());
    int w = 0, h = 0;
    SDL_GetWindowSize(backend_->window(), &w, &h);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The expected rectangle is worked out afresh from the window's size, and the probes stay
    // about 3 pixels off its edges to allow for rounding. At 700 x 500, s is 0.390625, the screen
    // is 281 wide and starts at x 209.
    const float s = std::min(w / 720.0f, h / 1280.0f);
    const int vw = static_cast<int>(720 * s), vh = static_cast<int>(1280 * s);
    const int x0 = (w - vw) / 2, y0 = (h - vh) / 2;
    auto is = [](SDL_Color c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; };
    EXPECT_TRUE(is(WindowPixel(backend_->window(), w / 2, h / 2), 255, 0, 0)) << "the centre";
    EXPECT_TRUE(is(WindowPixel(backend_->window(), x0 + 3, y0 + 3), 0, 0, 255)) << "the screen's top-left";
    EXPECT_TRUE(is(WindowPixel(backend_->window(), x0 + vw - 4, y0 + vh - 4), 0, 0, 255)) << "its bottom-right";
    // At 700 x 500 the square shrinks to 56 pixels, so the probe at 350 + 28 + 3 = 381 must be
    // blue. Drawn unscaled, the square would reach to 422 and cover it.
    const int square = static_cast<int>(144 * s);
    EXPECT_TRUE(is(WindowPixel(backend_->window(), w / 2 + square / 2 + 3, h / 2), 0, 0, 255)) << "scaled";
    // Bars too thin for the probe are left out, as at 720 x 1280, where there are none.
    if (x0 > 3) {
      EXPECT_TRUE(is(WindowPixel(backend_->window(), x0 - 3, h / 2), 0, 0, 0)) << "a bar at the left";
    }
    if (y0 > 3) {
      EXPECT_TRUE(is(WindowPixel(backend_->window(), w / 2, y0 - 3), 0, 0, 0)) << "a bar at the top";
    }
  };
  expectLetterboxed();
  for (auto [w, h] : {std::pair{700, 500}, std::pair{300, 900}, std::pair{1000, 1000}, std::pair{720, 1280}}) {
    Resize(w, h);
    expectLetterboxed();
  }
  Resize(700, 500);
  expectLetterboxed();
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  EXPECT_TRUE(backend_->fullscreen());
  expectLetterboxed();
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  EXPECT_FALSE(backend_->fullscreen());
  // Leaving full screen has to bring back the size the window had before, not only clear the flag.
  int w = 0, h = 0;
  SDL_GetWindowSize(backend_->window(), &w, &h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 500);
  expectLetterboxed();
}

TEST_F(BackendTest, AFrameThatChangesNothingIsNotDrawnAgain) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->orthographicSize = 6.4f;
  auto* red = GameObject::Create("Red")->AddComponent<SpriteRenderer>();
  red->sprite = testing_support::SolidSprite(Color(1, 0, 0), 100, 100);
  backend_->Render(eng());
  EXPECT_GT(backend_->scene().damage().w, 0);
  // This frame's damage is deliberately not checked: switching to the scaled copy may count as a
  // change. Only from the third frame on must nothing be redrawn.
  backend_->Render(eng());  // the square again, now from its copy at the window's scale
  backend_->Render(eng());
  EXPECT_EQ(backend_->scene().damage().w, 0);
  backend_->Render(eng());
  EXPECT_EQ(backend_->scene().damage().w, 0);
  // One unit is 100 logical pixels, so the old and new places of the 100 pixel square together
  // span about 200 of 720, well under half the width.
  red->transform()->SetPosition({1, 0, 0});
  backend_->Render(eng());
  int w = 0, h = 0;
  SDL_GetWindowSize(backend_->window(), &w, &h);
  EXPECT_GT(backend_->scene().damage().w, 0);
  EXPECT_LT(backend_->scene().damage().w, w / 2) << "only the part that changed";
  Window(SDL_WINDOWEVENT_EXPOSED);  // uncovered: drawn whole again
  backend_->Render(eng());
  // After an expose the damage equals the window's full width, bars included.
  EXPECT_EQ(backend_->scene().damage().w, w);
}

TEST_F(BackendTest, MouseAndTouchReachInputInLogicalCoordinates) {
  Resize(400, 1000);  // the screen is 400 x 711 at y 144
  TwoButtons ui;
  Mouse(WindowPointOf({180, 150}, 400, 1000, 1), true);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().x, 180, 2);
  EXPECT_NEAR(Input::mousePosition().y, 150, 2);
  // The press is reported for a single frame, while the held state lasts until the release.
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Mouse(WindowPointOf({180, 150}, 400, 1000, 1), false);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(ui.clicks.size(), 1u);

  // Two fingers get the lowest free ids; each taps its own button.
  Finger(9001, WindowPointOf({540, 150}, 400, 1000, 1), SDL_FINGERDOWN);
  Finger(77, WindowPointOf({180, 150}, 400, 1000, 1), SDL_FINGERDOWN);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 540, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Finger(9001, WindowPointOf({540, 150}, 400, 1000, 1), SDL_FINGERUP);
  Finger(77, WindowPointOf({180, 150}, 400, 1000, 1), SDL_FINGERUP);
  // SDL's mouse copy of a touch moves the mouse but does not click a second time.
  Mouse(WindowPointOf({180, 150}, 400, 1000, 1), true, SDL_TOUCH_MOUSEID);
  Mouse(WindowPointOf({180, 150}, 400, 1000, 1), false, SDL_TOUCH_MOUSEID);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The first entry is the earlier mouse click; the other two follow the order in which the
  // fingers were lifted.
  EXPECT_EQ(ui.clicks, (std::vector<std::string>{"LeftButton", "RightButton", "LeftButton"}));
  // An ended touch is listed for one frame and then dropped.
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(BackendTest, EachKeyPressIsOneTapOfTheEnginesKeyCode) {
  struct Taps : MonoBehaviour {
    int right = 0, left = 0, escape = 0;
    void Update() override {
      // GetKeyDown adds 0 or 1, so each counter holds the number of frames in which its key went
      // down.
      right += Input::GetKeyDown(KeyCode::RightArrow);
      left += Input::GetKeyDown(KeyCode::LeftArrow);
      escape += Input::GetKeyDown(KeyCode::Escape);
    }
  };
  auto* taps = GameObject::Create("taps")->AddComponent<Taps>();
  Frames(1);
  Key(SDLK_RIGHT, true);
  Frames(1);
  Key(SDLK_RIGHT, true, true);  // held: the system repeats the key
  Key(SDLK_RIGHT, true, true);
  Frames(2);
  Key(SDLK_RIGHT, false);
  Frames(1);
  EXPECT_EQ(taps->right, 1);

  // Two quick presses before one frame: two taps, one frame each.
  Key(SDLK_LEFT, true);
  Key(SDLK_LEFT, false);
  Key(SDLK_LEFT, true);
  Key(SDLK_LEFT, false);
  // The second press has to wait for the next frame, as one frame can report a key going down only
  // once. The third frame shows that nothing is left over.
  Frames(1);
  EXPECT_EQ(taps->left, 1);
  Frames(1);
  EXPECT_EQ(taps->left, 2);
  Frames(1);
  EXPECT_EQ(taps->left, 2);

  Key(SDLK_ESCAPE, true);
  Key(SDLK_ESCAPE, false);
  Frames(2);
  EXPECT_EQ(taps->escape, 1);
  // The arrows need a real translation, because SDL's codes for them are large values with a flag
  // bit set. Escape is 27 on both sides.
  EXPECT_EQ(static_cast<int>(sdl::SdlBackend::KeyCodeFor(SDLK_RIGHT)), 275);
  EXPECT_EQ(static_cast<int>(sdl::SdlBackend::KeyCodeFor(SDLK_LEFT)), 276);
  EXPECT_EQ(static_cast<int>(sdl::SdlBackend::KeyCodeFor(SDLK_ESCAPE)), 27);
}

TEST_F(BackendTest, TapsQuickerThanAFrameAreEachSeen) {
  // At this size a window coordinate equals a logical pixel, so the point is simply (360, 1280 -
  // 600 = 680).
  Resize(720, 1280);
  const Vector2 at = WindowPointOf({360, 600}, 720, 1280, 1);
  // Two clicks between two frames: two frames with the button down.
  Mouse(at, true);
  Mouse(at, false);
  Mouse(at, true);
  Mouse(at, false);
  int downs = 0;
  // One frame more than there are clicks, so that a press reported twice would be counted too.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    downs += Input::GetMouseButtonDown(0);
  }
  EXPECT_EQ(downs, 2);
  // A touch that begins and ends between two frames is seen beginning, then ending.
  Finger(5, at, SDL_FINGERDOWN);
  Finger(5, at, SDL_FINGERUP);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(BackendTest, LosingFocusOrMinimisingSendsTheGameToTheBackground) {
  struct Life : MonoBehaviour {
    std::vector<bool> pauses;
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
  };
  auto* life = GameObject::Create("life")->AddComponent<Life>();
  Frames(1);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(eng().paused());
  // Lost focus and minimising are separate reasons to be in the background, and the game resumes
  // only once both are gone. The component hears of the changes of state, not of each event: one
  // true and one false for four events.
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(eng().paused()) << "still minimised";
  Window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(eng().paused());
  EXPECT_EQ(life->pauses, (std::vector<bool>{true, false}));
}

TEST_F(BackendTest, WhileInTheBackgroundTheLoopStandsStillAndClosingQuits) {
  struct Counter : MonoBehaviour {
    int updates = 0;
    void Update() override { ++updates; }
  };
  auto* counter = GameObject::Create("counter")->AddComponent<Counter>();
  PlayerPrefs::SetInt("kept", 7);
  // What SDL will hand the loop: the window loses focus, then the player closes it.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // These go through SDL's queue instead of HandleEvent because Run has to fetch them itself.
  // SDL_PushEvent copies the event, so the same variable can be changed and pushed again.
  SDL_PushEvent(&e);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  // The scene is gone after Run, so the raw pointer may not be used then; the Ref tests false once
  // its object is destroyed.
  Ref<Counter> alive(counter);
  eng().Run(*backend_);
  EXPECT_TRUE(eng().hasQuit());
  EXPECT_EQ(eng().frameCount(), 0) << "no frame ran in the background";
  EXPECT_EQ(eng().time(), 0.0f);
  EXPECT_FALSE(alive) << "quitting destroys the scene";
  // The test never asks for a save, so a 7 after reloading must have been stored in the course of
  // Run. The default of 0 would give away a lost value.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 7) << "quitting saves the preferences";
}

TEST_F(BackendTest, F11TogglesFullScreen) {
  // SDL's desktop full screen flag includes the bit of ordinary full screen, so a test against
  // zero is true for either kind.
  auto full = [&] { return (SDL_GetWindowFlags(backend_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(full());
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  EXPECT_TRUE(full());
  Key(SDLK_F11, true);
  // If the repeat toggled as well, the window would end up in full screen again and the last check
  // would fail.
  Key(SDLK_F11, true, true);  // held: no second toggle
  Key(SDLK_F11, false);
  EXPECT_FALSE(full());
}

TEST_F(BackendTest, F12WritesAScreenshotIntoTheDataFolder) {
  Key(SDLK_F12, true);
  Key(SDLK_F12, false);
  // The file's name is left open: one PNG with content in the folder is enough, and the log line
  // must name that folder.
  bool found = false;
  for (auto& f : std::filesystem::directory_iterator(dataDir_))
    found |= f.path().extension() == ".png" && f.file_size() > 0;
  EXPECT_TRUE(found);
  EXPECT_TRUE(Debug::Contains("screenshot saved to " + dataDir_.string()));
}

}  // namespace
