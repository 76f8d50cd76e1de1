#pragma once

namespace engine {
class Transform;
}

namespace game {

class UIRoot;

// Resource paths of the UI's prefabs.
inline constexpr const char* kScorePopupPrefab = "UI/ScorePopup";
inline constexpr const char* kLeftMarkerPrefab = "UI/MarkerLeft";
inline constexpr const char* kRightMarkerPrefab = "UI/MarkerRight";
// Texts are drawn in this face on Chinese systems.
inline constexpr const char* kChineseFont = "WenQuanYi Micro Hei";

// Builds the game's panels under the UI object and fills the root's references: what a scene
// file would hold for them.
void BuildUi(UIRoot* root, engine::Transform* camera);

}  // namespace game
