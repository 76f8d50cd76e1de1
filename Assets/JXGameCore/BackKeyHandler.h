#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/MonoBehaviour.h"

namespace jx {

// Beside a panel: the Escape key going down calls the panel's OnBack, once per press.
class BackKeyHandler : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<UIPanel> panel_;
};

}  // namespace jx
