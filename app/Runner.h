#pragma once
#include <optional>

#include "app/Options.h"

namespace app {

// The ways the program runs. Each loads the game's scene and returns the process's exit code.

// In a window with the SDL backend at 60 frames per second, until the window closes; nothing
// when no window can be opened (no display).
std::optional<int> RunWindow(const Options& options);
// Without a window on a manual clock of 1/60 s per frame; with a screenshot file, the last frame
// is drawn by the software renderer and written there.
int RunHeadless(const Options& options);
// The window unless --headless; headless also when there is no display.
int Run(const Options& options);

}  // namespace app
