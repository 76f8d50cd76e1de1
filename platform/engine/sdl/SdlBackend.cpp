#include "platform/engine/sdl/SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/sdl/MixerDevice.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/sdl/WindowManager.h"
#include "platform/os/DataFolder.h"

namespace engine::sdl {
namespace {
constexpr int kMousePointer = -1;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(const Config& config, std::string& error) {
  // Without a display server SDL's attempts only print their own complaints.
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* named = SDL_getenv("SDL_VIDEODRIVER");
  if (!(x11 && *x11) && !(wayland && *wayland) && !(named && *named)) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->config_ = config;
  // Without a display SDL may still start a driver that shows nothing; only one that was asked
  // for by name (tests) counts as a display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    error = "only SDL's " + driver + " video driver is available";
    return nullptr;
  }

  // A window that fits the screen, with the logical aspect.
  int h = config.logicalHeight, w = config.logicalWidth;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    h = std::min(h, usable.h * 9 / 10);
    w = h * config.logicalWidth / config.logicalHeight;
    if (w > usable.w) {
      w = usable.w * 9 / 10;
      h = w * config.logicalHeight / config.logicalWidth;
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.hidden ? SDL_WINDOW_HIDDEN : 0);
  b->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(w, 1), std::max(h, 1), flags);
  if (!b->window_) {
    error = SDL_GetError();
    return nullptr;  // the destructor gives the video system back
  }
  SDL_SetWindowMinimumSize(b->window_, config.logicalWidth / 8, config.logicalHeight / 8);
  // The software renderer, which the scene renderer is made for, draws into the window's
  // surface. On X11 that surface is the server's shared memory, of which a frame sends only the
  // part that changed; SDL would otherwise put a texture of the whole window through OpenGL
  // each frame (on a virtual display, OpenGL is itself drawn by the processor).
  if (driver == "x11") SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  b->windowSurface_ = b->renderer_ != nullptr;
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!b->renderer_) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  b->scene_ = std::make_unique<SceneRenderer>(b->renderer_, config.logicalWidth, config.logicalHeight);
  // Another renderer's frames are swapped out whole, and so are drawn whole.
  b->scene_->SetIncremental(b->windowSurface_);
  Screen::SetSize(config.logicalWidth, config.logicalHeight);
  if (config.sound) {
    b->sound_ = MixerDevice::Open();
    if (b->sound_) AudioSource::SetDevice(b->sound_.get());
  }
  return b;
}

SdlBackend::~SdlBackend() {
  sound_.reset();
  shotRenderer_.reset();
  shotCanvas_.reset();
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out also stops what SDL started beside its subsystems (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

double SdlBackend::Now() {
  static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

void SdlBackend::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SdlBackend::PollEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, engine);
}

void SdlBackend::WaitEvents(Engine& engine) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(e, engine);
  PollEvents(engine);
}

void SdlBackend::Render(Engine&) {
  scene_->Render();
  const SDL_Rect& changed = scene_->damage();
  if (changed.w <= 0 || changed.h <= 0) return;  // the window shows this frame already
  if (windowSurface_) {
    SDL_RenderFlush(renderer_);  // the renderer batches its work
    const auto& parts = scene_->damageAreas();
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
  } else {
    SDL_RenderPresent(renderer_);
  }
}

KeyCode SdlBackend::KeyCodeFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_a: return KeyCode::A;
    case SDLK_l: return KeyCode::L;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    default: return KeyCode::None;
  }
}

std::optional<Vector2> SdlBackend::WindowToLogical(Vector2 p, bool clampToScreen) const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  return scene_->letterbox().WindowToLogical(p, ww, wh, pw, ph, clampToScreen);
}

void SdlBackend::Pointer(int pointer, Vector2 window, bool down) {
  auto p = WindowToLogical(window);
  ui::Button* hit = p ? ui::EventSystem::ButtonAt(*p) : nullptr;
  if (down) {
    pressed_[pointer] = hit;
    return;
  }
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  ui::Button* was = it->second.get();
  pressed_.erase(it);
  if (was && was == hit) was->Click();
}

int SdlBackend::FingerIndex(SDL_FingerID id, bool add) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  if (!add) return -1;
  // The lowest index not in use, as phones number their touches.
  auto used = [&](int i) {
    for (auto& [f, v] : fingers_)
      if (v == i) return true;
    return false;
  };
  int index = 0;
  while (used(index)) ++index;
  fingers_[id] = index;
  return index;
}

void SdlBackend::UpdateBackground(Engine& engine) {
  bool bg = minimized_ || !focused_;
  if (bg == background_) return;
  background_ = bg;
  // Releases in the background never arrive; no press survives it.
  pressed_.clear();
  if (sound_) sound_->SetBackground(bg);
  engine.SetPaused(bg);
}

void SdlBackend::HandleEvent(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_QUIT: engine.RequestQuit(); break;
    case SDL_APP_WILLENTERBACKGROUND:
      minimized_ = true;
      UpdateBackground(engine);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      minimized_ = false;
      UpdateBackground(engine);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          scene_->Invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The window's picture was lost (uncovered, or shown anew): the next frame draws it
          // whole. The loop draws nothing in the background, so it is drawn here then.
          scene_->Invalidate();
          if (background_) Render(engine);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: scene_->Invalidate(); break;
        default: break;
      }
      UpdateBackground(engine);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;  // one press is one tap, however long it is held
      const bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
      if (down && e.key.keysym.sym == SDLK_F12) TakeScreenshot();
      if (KeyCode k = KeyCodeFor(e.key.keysym.sym); k != KeyCode::None) Input::InjectKey(k, down);
      break;
    }
    case SDL_MOUSEMOTION:
      if (auto p = WindowToLogical({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, true))
        Input::InjectMousePosition(*p);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const Vector2 w{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (auto p = WindowToLogical(w, true)) Input::InjectMousePosition(*p);
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button >= 0) Input::InjectMouseButton(button, down);
      // A touch clicks through its finger events; the mouse events SDL makes of it only move
      // the engine's mouse.
      if (button == 0 && e.button.which != SDL_TOUCH_MOUSEID) Pointer(kMousePointer, w, down);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vector2 w{e.tfinger.x * ww, e.tfinger.y * wh};
      const int index = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (index < 0) break;  // a finger that went down before the window saw it
      auto p = WindowToLogical(w, true);
      if (!p) break;
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                       : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      Input::InjectTouch(index, *p, phase);
      if (e.type != SDL_FINGERMOTION) Pointer(index, w, e.type == SDL_FINGERDOWN);
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    default: break;
  }
}

bool SdlBackend::fullscreen() const {
  return ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::ToggleFullscreen() {
  scene_->Invalidate();
  if (ownFullscreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    ownFullscreen_ = false;
    return;
  }
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full && !WindowManager::Present(window_)) {
    // Nobody would answer SDL's request, and SDL would go on drawing for a size the window
    // never got: the window itself is laid over its whole display, without a frame.
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) {
      Debug::LogWarning(std::string("window: cannot change full screen: ") + SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    ownFullscreen_ = true;
    return;
  }
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Debug::LogWarning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

std::filesystem::path SdlBackend::TakeScreenshot() {
  if (!shotCanvas_) {
    shotCanvas_ = std::make_unique<SoftwareCanvas>(config_.logicalWidth, config_.logicalHeight);
    if (shotCanvas_->ok())
      shotRenderer_ = std::make_unique<SceneRenderer>(shotCanvas_->renderer(), config_.logicalWidth,
                                                      config_.logicalHeight);
  }
  if (!shotRenderer_) {
    Debug::LogError("screenshot: " + shotCanvas_->error());
    return {};
  }
  shotRenderer_->Render();
  // Named by the local time; a second shot in the same second gets a number.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path dir = os::DataFolder();
  std::filesystem::path path = dir / ("screenshot-" + std::string(stamp) + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = dir / ("screenshot-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  std::string error;
  if (!shotCanvas_->SavePng(path, error)) {
    Debug::LogError("screenshot: " + error);
    return {};
  }
  Debug::Log("screenshot saved to " + path.string());
  return path;
}

}  // namespace engine::sdl
