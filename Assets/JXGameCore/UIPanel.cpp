/*
 * Runs a panel's one-time setup before whichever of Show, Hide and OnBack comes first, then hands
 * over to the derived panel's own operations.
 */
#include "Assets/JXGameCore/UIPanel.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/ui/Button.h"

namespace jx {

void UIPanel::EnsureInit() {
  if (initDone_) return;
  initDone_ = true;  // first, so that a panel's own code calling back in does nothing
  // Captured in place of a bare this, so that a click can test whether the panel still exists.
  engine::Ref<UIPanel> self(this);
  for (engine::ui::Button* button : GetComponentsInChildren<engine::ui::Button>(true)) {
    button->AddListener([self](engine::GameObject* clicked) {
      if (self) self->OnButtonClick(clicked);
    });
  }
  OnInit();
}

void UIPanel::Show() {
  EnsureInit();
  OnShow();
}

void UIPanel::Hide() {
  EnsureInit();
  OnHide();
}

void UIPanel::OnBack() {
  EnsureInit();
  OnHide();
}

void UIPanel::LogUnknownButton(std::string_view name) {
  engine::Debug::Log(std::string(kUnknownButtonLog) + std::string(name));
}

}  // namespace jx
