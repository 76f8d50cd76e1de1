#include "game/GameScene.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace game {

void BuildGameScene() {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
}

}  // namespace game
