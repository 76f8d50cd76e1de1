#pragma once
// A fresh engine and a small scene of plain coloured sprites drawn by the software renderer into
// a picture of the logical size.
#include <memory>
#include <ostream>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "tests/platform/engine/EngineFixture.h"

namespace testing_support {

// A texture of one colour, w x h pixels.
inline std::shared_ptr<engine::Sprite> SolidSprite(engine::Color c, int w, int h, float ppu = 100) {
  auto tex = std::make_shared<engine::Texture>();
  tex->width = w;
  tex->height = h;
  tex->pixels.resize(static_cast<size_t>(w * h * 4));
  auto ch = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
  for (size_t i = 0; i < tex->pixels.size(); i += 4) {
    tex->pixels[i] = ch(c.r);
    tex->pixels[i + 1] = ch(c.g);
    tex->pixels[i + 2] = ch(c.b);
    tex->pixels[i + 3] = ch(c.a);
  }
  auto s = std::make_shared<engine::Sprite>();
  s->texture = tex;
  s->pixelsPerUnit = ppu;
  return s;
}

class SdlSceneTest : public EngineTest {
 protected:
  static constexpr int kW = 720, kH = 1280;
  using Rgba = engine::sdl::SoftwareCanvas::Rgba;

  void SetUp() override {
    EngineTest::SetUp();
    canvas_ = std::make_unique<engine::sdl::SoftwareCanvas>(kW, kH);
    ASSERT_TRUE(canvas_->ok()) << canvas_->error();
    renderer_ = std::make_unique<engine::sdl::SceneRenderer>(canvas_->renderer(), kW, kH);
    // 6.4 units above and below the centre: 100 pixels per unit, the origin at (360, 640).
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->orthographicSize = 6.4f;
    camera_->backgroundColor = kBackground;
  }
  void TearDown() override {
    renderer_.reset();
    canvas_.reset();
    EngineTest::TearDown();
  }

  engine::SpriteRenderer* AddSprite(const char* name, engine::Color c, engine::Vector3 pos, int w = 100,
                                    int h = 100, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = SolidSprite(c, w, h);
    return sr;
  }
  // Draws the scene as it stands; pixels from the top-left.
  void Draw() { renderer_->Render(); }
  Rgba At(int x, int y) { return canvas_->Pixel(x, y); }

  static constexpr engine::Color kBackground{0, 0, 0.2f, 1};
  static constexpr Rgba kBg{0, 0, 51, 255};
  static constexpr Rgba kRed{255, 0, 0, 255};
  static constexpr Rgba kGreen{0, 255, 0, 255};
  static constexpr Rgba kBlue{0, 0, 255, 255};

  std::unique_ptr<engine::sdl::SoftwareCanvas> canvas_;
  std::unique_ptr<engine::sdl::SceneRenderer> renderer_;
  engine::Camera* camera_ = nullptr;
};

}  // namespace testing_support

namespace engine::sdl {
inline std::ostream& operator<<(std::ostream& os, const SoftwareCanvas::Rgba& p) {
  return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}
}  // namespace engine::sdl
