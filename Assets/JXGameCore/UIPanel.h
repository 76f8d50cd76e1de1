#pragma once
// The base of every screen panel and popup. On first use it wires every button below it
// (inactive ones included) to OnButtonClick, so a panel only says what each button name does:
//
//   class PausePopup : public jx::UIPanel {
//     void OnButtonClick(engine::GameObject* button) override {
//       if (button->name() == "Resume") ...; else LogUnknownButton(button);
//     }
//   };
//
// Whether a panel is visible is its own OnShow/OnHide's business: the base activates nothing.
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"

namespace jx {

class UIPanel : public engine::MonoBehaviour {
 public:
  // Every panel writes a click on a button it has no action for with this prefix and the name.
  static constexpr const char* kUnknownButtonLog = "panel: no action for button ";

  // Wires the buttons below the panel and calls OnInit, once. Buttons added later are not wired;
  // a button below two nested panels is wired by each and reaches both.
  void EnsureInit();
  void Show();
  void Hide();

  // Called once, at the end of the first EnsureInit.
  virtual void OnInit() = 0;
  virtual void OnShow() = 0;
  virtual void OnHide() = 0;
  // A wired button was clicked; panels decide by the object's name.
  virtual void OnButtonClick(engine::GameObject* button) = 0;
  // The back key (see BackKeyHandler); by default the panel hides.
  virtual void OnBack();

  bool initDone() const { return initDone_; }
  static void LogUnknownButton(std::string_view name);

 private:
  bool initDone_ = false;
};

}  // namespace jx
