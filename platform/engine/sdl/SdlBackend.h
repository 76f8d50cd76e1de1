#pragma once
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/sdl/Letterbox.h"
#include "platform/engine/ui/Button.h"

namespace engine::sdl {

class MixerDevice;
class SceneRenderer;
class SoftwareCanvas;

// The real backend: a resizable portrait window with the logical screen letterboxed in it, the
// keyboard, mouse and touch, the sound device, and the application's life (focus, minimise,
// close). F11 toggles full screen; F12 writes a screenshot into the data folder.
//
// The window is drawn by the software renderer into its own surface, which keeps its pixels
// between frames: a frame draws and shows only the part of the window that changed, and an
// unchanged frame costs neither (a still screen leaves the processor idle).
class SdlBackend : public Backend {
 public:
  struct Config {
    int logicalWidth = 720;
    int logicalHeight = 1280;
    std::string title = "tapclimb";
    bool hidden = false;  // tests: a window that never shows
    bool sound = true;
  };

  // Opens the window (and the sound device when asked); null with the reason when there is no
  // display.
  static std::unique_ptr<SdlBackend> Open(const Config& config, std::string& error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void PollEvents(Engine& engine) override;
  void Render(Engine& engine) override;
  double Now() override;
  void Sleep(double seconds) override;
  void WaitEvents(Engine& engine) override;

  // One event, as PollEvents handles it.
  void HandleEvent(const SDL_Event& event, Engine& engine);
  // A window position to logical coordinates (origin bottom-left) under the current window size,
  // pixel density and letterbox.
  std::optional<Vector2> WindowToLogical(Vector2 window, bool clampToScreen = false) const;
  static KeyCode KeyCodeFor(SDL_Keycode key);

  void ToggleFullscreen();
  bool fullscreen() const;
  // Renders the logical screen into a PNG in the data folder; the file, or empty on failure.
  std::filesystem::path TakeScreenshot();

  SDL_Window* window() const { return window_; }
  SceneRenderer& scene() const { return *scene_; }
  MixerDevice* sound() const { return sound_.get(); }
  bool inBackground() const { return background_; }

 private:
  SdlBackend() = default;
  void UpdateBackground(Engine& engine);
  void Pointer(int pointer, Vector2 window, bool down);
  int FingerIndex(SDL_FingerID id, bool add);

  Config config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<MixerDevice> sound_;
  std::unique_ptr<SoftwareCanvas> shotCanvas_;
  std::unique_ptr<SceneRenderer> shotRenderer_;
  bool windowSurface_ = false;  // the software renderer draws into the window's own surface
  bool ownFullscreen_ = false;  // full screen made by hand: no window manager to ask
  SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before that
  bool focused_ = true;
  bool minimized_ = false;
  bool background_ = false;
  // Pointers (the mouse is -1, fingers their index) and the button each went down on: a click
  // is a press and release on the same button.
  std::map<int, Ref<ui::Button>> pressed_;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine::sdl
