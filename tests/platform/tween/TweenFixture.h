#pragma once
// An engine with a few tweenable objects, stepped on binary fractions of a second so that
// expected values are exact.
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenKit.h"
#include "tests/platform/engine/EngineFixture.h"

namespace testing_support {

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Debug::SetEcho(false);
    camObject = engine::GameObject::Create("cam");
    cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = 0;
  }
  void TearDown() override {
    engine::Debug::SetEcho(true);
    EngineTest::TearDown();
  }
  // Lets `seconds` pass, in frames of at most 0.25 s (the engine caps a frame at 1/3 s).
  void Step(float seconds) {
    while (seconds > 0.25f) {
      eng().Step(0.25f);
      seconds -= 0.25f;
    }
    eng().Step(seconds);
  }
  // A linear 0 -> 1 tween of the camera's size over `duration`: its value is the progress.
  tween::Tween Probe(float duration = 1.0f) {
    return tween::DOOrthoSize(cam, 1.0f, duration).SetEase(tween::Ease::Linear);
  }

  engine::GameObject* camObject = nullptr;
  engine::Camera* cam = nullptr;
};

}  // namespace testing_support
