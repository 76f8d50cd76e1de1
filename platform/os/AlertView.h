#pragma once
// The phone's alert view: a title, a message, a cancel button and up to two other buttons; the
// pressed button reaches the delegate on the main thread, after show() has returned. Buttons are
// numbered as the phone does: 0 the cancel button, then the others in order.
//
// On the desktop the alert is a message box over the window. Headless, nobody can press a button,
// so the settings give the answer ("platform.alert_answer", the button's index, default 0, the
// cancel button); an answer that names no button of the alert is logged and cancels.
#include <memory>
#include <string>
#include <vector>

namespace os {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alert, long buttonIndex) = 0;
};

class AlertView : public std::enable_shared_from_this<AlertView> {
 public:
  // The delegate must outlive the alert's answer (the phone's proxies live for the process).
  static std::shared_ptr<AlertView> Make(std::string title, std::string message, AlertViewDelegate* delegate,
                                         std::string cancel, std::vector<std::string> others);

  // Queues the alert on the main queue; it is shown (or answered) when the queue is next pumped.
  void show();

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  // Every button, cancel first.
  const std::vector<std::string>& buttons() const { return buttons_; }

 private:
  AlertView() = default;
  void Present();

  std::string title_, message_;
  AlertViewDelegate* delegate_ = nullptr;
  std::vector<std::string> buttons_;
};

}  // namespace os
