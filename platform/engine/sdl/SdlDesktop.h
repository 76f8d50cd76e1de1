#pragma once
// The person at the game's window, for the platform's services: while an SdlDesktop lives it is
// the attached desktop (os::Desktop), so the phone's alerts show as message boxes over the window
// and web addresses go to the desktop's opener. Make it after the window and let it go before.
#include <SDL.h>

#include <vector>

#include "platform/os/Desktop.h"

namespace engine::sdl {

class SdlDesktop : public os::Desktop {
 public:
  explicit SdlDesktop(SDL_Window* window);
  ~SdlDesktop() override;
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  // Blocks until a button is pressed. Escape and closing the box press the cancel button; Return
  // presses the first button after it (or the cancel button when it is alone).
  int ShowMessageBox(const os::MessageBoxRequest& request) override;

  // The box's buttons, left to right in the alert's order, each with its index as its id.
  static std::vector<SDL_MessageBoxButtonData> Buttons(const os::MessageBoxRequest& request);

 private:
  SDL_Window* window_;
};

}  // namespace engine::sdl
