#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

class GameHud;
class HomeScreen;
class TaskCompletePanel;
class TutorialGuide;

// Holds the game's main panels and the background. At start-up a player without a best score
// gets the tutorial, anyone else the home screen.
class UIRoot : public engine::MonoBehaviour {
 public:
  static UIRoot* Instance() { return instance_; }

  engine::Ref<HomeScreen> Home;
  engine::Ref<GameHud> Hud;
  engine::Ref<TaskCompletePanel> TaskComplete;
  engine::Ref<TutorialGuide> Tutorial;
  engine::Ref<engine::SpriteRenderer> Background;

  void Awake() override { instance_ = this; }
  void Start() override;
  // Tweens the background to the run theme's colour over 1 s.
  void ApplyThemeColour();

 private:
  static inline engine::Ref<UIRoot> instance_;
};

}  // namespace game
