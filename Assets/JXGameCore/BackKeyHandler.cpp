/*
 * Caches the neighbouring panel in Awake; without one, Update ignores the Escape key.
 */
#include "Assets/JXGameCore/BackKeyHandler.h"

#include "platform/engine/Input.h"

namespace jx {

void BackKeyHandler::Awake() { panel_ = GetComponent<UIPanel>(); }

void BackKeyHandler::Update() {
  if (panel_ && engine::Input::GetKeyDown(engine::KeyCode::Escape)) panel_->OnBack();
}

}  // namespace jx
