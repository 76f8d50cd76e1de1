#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

class GameHud;
class HomeScreen;
class TaskCompletePanel;
class TutorialGuide;

// Holds the game's screen panels.
class UIRoot : public engine::MonoBehaviour {
 public:
  static UIRoot* Instance() { return instance_; }

  engine::Ref<GameHud> Hud;
  engine::Ref<HomeScreen> Home;
  engine::Ref<TaskCompletePanel> TaskComplete;
  engine::Ref<TutorialGuide> Tutorial;

  void Awake() override { instance_ = this; }
  void Start() override;
  void ApplyThemeColour() {}

 private:
  static inline engine::Ref<UIRoot> instance_;
};

}  // namespace game
