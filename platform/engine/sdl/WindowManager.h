#pragma once

struct SDL_Window;

namespace engine::sdl {

// What the desktop around the window does for it. On X11 full screen is a request to the window
// manager; without one (a bare X server, a virtual display) nobody answers it and SDL believes
// a size the window never got.
class WindowManager {
 public:
  // Whether someone answers the window's requests: false only on X11 without a window manager.
  static bool Present(SDL_Window* window);
};

}  // namespace engine::sdl
