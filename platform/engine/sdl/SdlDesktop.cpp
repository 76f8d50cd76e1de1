/*
 * Turns the platform's message requests into SDL message boxes over one window. An instance is the
 * attached desktop from its constructor to its destructor. ShowMessageBox lets Buttons translate
 * the request; a button's id is its index there, so the id SDL reports is already the answer.
 */
#include "platform/engine/sdl/SdlDesktop.h"

#include "platform/engine/Debug.h"

namespace engine::sdl {

SdlDesktop::SdlDesktop(SDL_Window* window) : window_(window) { os::Desktop::Attach(this); }

SdlDesktop::~SdlDesktop() { os::Desktop::Detach(this); }

// The entries point into the request's own strings, so the request must outlive the returned
// vector.
std::vector<SDL_MessageBoxButtonData> SdlDesktop::Buttons(const os::MessageBoxRequest& request) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  const int count = static_cast<int>(request.buttons.size());
  // With two buttons and cancelIndex 0, Return goes to button 1; with cancelIndex 1 it goes to
  // button 0. A lone cancel button gets both keys.
  const int returnIndex = count > 1 && request.cancelIndex == 0 ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    Uint32 flags = 0;
    if (i == request.cancelIndex) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    if (i == returnIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons.push_back({flags, i, request.buttons[static_cast<std::size_t>(i)].c_str()});
  }
  return buttons;
}

int SdlDesktop::ShowMessageBox(const os::MessageBoxRequest& request) {
  const auto buttons = Buttons(request);
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = window_;
  box.title = request.title.c_str();
  box.message = request.message.c_str();
  box.numbuttons = static_cast<int>(buttons.size());
  box.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    Debug::LogWarning(std::string("message box: ") + SDL_GetError());
    // Only a box that could not be shown gives -1.
    return -1;
  }
  // Closed without a button (the window manager's close): as Escape.
  if (pressed < 0) pressed = request.cancelIndex >= 0 ? request.cancelIndex : 0;
  return pressed;
}

}  // namespace engine::sdl
