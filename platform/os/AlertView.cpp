/*
 * Shows an alert and brings back one button index. show only queues Present, which asks the
 * desktop's message box first and falls back to the settings when there is no desktop or the box
 * fails. Either way the delegate gets an index within buttons_.
 */
#include "platform/os/AlertView.h"

#include <cmath>

#include "platform/os/Desktop.h"
#include "platform/os/Log.h"
#include "platform/os/MainQueue.h"
#include "platform/os/Settings.h"

namespace os {

std::shared_ptr<AlertView> AlertView::Make(std::string title, std::string message, AlertViewDelegate* delegate,
                                           std::string cancel, std::vector<std::string> others) {
  std::shared_ptr<AlertView> alert(new AlertView());
  alert->title_ = std::move(title);
  alert->message_ = std::move(message);
  alert->delegate_ = delegate;
  alert->buttons_.push_back(std::move(cancel));
  for (auto& o : others) alert->buttons_.push_back(std::move(o));
  return alert;
}

void AlertView::show() {
  // The captured pointer keeps the alert alive until the queue runs, even if the caller drops its
  // own.
  MainQueue::Main().Async([self = shared_from_this()] { self->Present(); });
}

void AlertView::Present() {
  const long count = static_cast<long>(buttons_.size());
  long index = -1;
  if (Desktop* desktop = Desktop::Current()) {
    index = desktop->ShowMessageBox({title_, message_, buttons_, 0});
    if (index < 0 || index >= count) {
      Log("alert: the message box could not be shown; answered with the settings");
      index = -1;
    }
  }
  if (index < 0) {
    const double answer = Settings::Number("platform.alert_answer", 0);
    index = static_cast<long>(answer);
    // With two buttons only 0 and 1 pass; 1.5 has a fraction and 2 is past the end, so both become
    // 0.
    if (answer != std::floor(answer) || index < 0 || index >= count) {
      Log("alert: platform.alert_answer " + std::to_string(answer) + " names no button of this alert (" +
          std::to_string(count) + " buttons); answered with cancel");
      index = 0;
    }
    Log("alert \"" + title_ + "\" answered with button " + std::to_string(index));
  }
  // Without a delegate the answer is dropped.
  if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
}

}  // namespace os
