#pragma once
// The person in front of the program, when there is one. The window front end attaches itself
// for as long as its window is open; without it (headless runs, tests) nothing is shown and
// nothing is started: alerts are answered from the settings and what would have been opened is
// recorded in the outbox.
#include <string>
#include <vector>

namespace os {

struct MessageBoxRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // in the alert's own order
  int cancelIndex = -1;              // the button that Escape (or closing the box) presses; -1: none
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // A modal dialog on top of the window; the pressed button's index, or -1 when it could not be
  // shown. Called on the main thread.
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;

  // The attached desktop, or null when headless.
  static Desktop* Current();
  static void Attach(Desktop* desktop);
  // Detaches it, if it is the attached one.
  static void Detach(Desktop* desktop);
};

}  // namespace os
