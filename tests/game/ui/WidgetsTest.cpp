/*
 * Checks four small display components on objects built by hand, without the game scene. Three of
 * them turn a value into a bar's width, a head's position or a colour, and the tests pin down
 * where out-of-range values are clamped and what a reset restores. The layout is assigned before
 * the first value is set, since widths and positions are worked out from it. The fourth fades
 * sprites over time, so its test steps frames instead of setting values.
 */
#include "EngineFixture.h"
#include "game/round/BossMeter.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SpriteFadeOut.h"
#include "game/ui/TimerBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"

namespace {

using engine::GameObject;

class WidgetsTest : public testing_support::EngineTest {
 protected:
  // Makes an object with an image 20 high at the given x; without a parent it stands at the root.
  engine::ui::Image* Box(const char* name, float x, float w, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->transform()->SetLocalPosition({x, 0, 0});
    auto* i = go->AddComponent<engine::ui::Image>();
    i->size = {w, 20};
    return i;
  }
  // Compares channel by channel with a small tolerance, because blended floats are rarely exact.
  static void ExpectColor(engine::Color c, engine::Color want) {
    EXPECT_NEAR(c.r, want.r, 1e-5f);
    EXPECT_NEAR(c.g, want.g, 1e-5f);
    EXPECT_NEAR(c.b, want.b, 1e-5f);
    EXPECT_NEAR(c.a, want.a, 1e-5f);
  }
};

TEST_F(WidgetsTest, ProgressBarScalesItsCurrentWidthAndBlendsThroughYellow) {
  GameObject* go = GameObject::Create("Bar");
  // Kept inactive while its fields are filled in, so the bar does not wake before it has a layout
  // to remember.
  go->SetActive(false);
  auto* bar = go->AddComponent<game::ProgressBar>();
  bar->Bar = Box("Fill", 0, 400);
  bar->Head = Box("Head", 200, 10);
  GameObject* tints = GameObject::Create("Tints");
  bar->TintHolder = tints->transform();
  engine::ui::Image* tint = Box("Tint", 0, 10, tints);
  go->SetActive(true);  // wakes with the layout above
  bar->SetValue(0.5f);
  // At exactly 0.5 the lower blend still applies, halfway from the low to the middle colour.
  ExpectColor(tint->color, {1, 0.46078432f, 0.007843138f, 1});
  EXPECT_FLOAT_EQ(bar->Bar->size.x, 200);
  // The bar spans -200 to 200 at first. Halved to 200 wide with its left edge kept at -200, its
  // centre moves to -100 and its right end to 0.
  EXPECT_FLOAT_EQ(bar->Bar->transform()->localPosition().x, -100) << "the left edge stays";
  EXPECT_FLOAT_EQ(bar->Head->transform()->localPosition().x, 0) << "the head follows the right end";
  bar->SetValue(0.5f);
  // SetValue multiplies the current width, so 400 becomes 200 and then 100. Call ResetLayout()
  // before a new value that is meant as a share of the full width.
  EXPECT_FLOAT_EQ(bar->Bar->size.x, 100) << "a quarter without a reset";
  bar->ResetLayout();
  EXPECT_FLOAT_EQ(bar->Bar->size.x, 400);
  bar->SetValue(0.51f);
  // Above 0.5 the blend runs from the middle to the high colour, with the value itself as the
  // factor, not rescaled to the upper half.
  ExpectColor(tint->color, engine::Color::Lerp(bar->MidColour, bar->HighColour, 0.51f));
  bar->ResetLayout();
  bar->SetValue(-3);
  EXPECT_FLOAT_EQ(bar->Bar->size.x, 0);
  ExpectColor(tint->color, bar->LowColour);
}

TEST_F(WidgetsTest, TimerBarTakesTheValueAndClampsOnlyTheColour) {
  GameObject* go = GameObject::Create("Timer");
  auto* timer = go->AddComponent<game::TimerBar>();
  timer->Slider = go->AddComponent<engine::ui::Slider>();
  timer->Fill = Box("Fill", 0, 10);
  timer->SetValue(-1);
  // A value below 0 ends up as 0 on the slider, while the 2 set below is kept as it is.
  EXPECT_EQ(timer->Slider->value, 0);
  ExpectColor(timer->Fill->color, {1, 0, 0, 1});
  timer->SetValue(2);
  EXPECT_EQ(timer->Slider->value, 2);
  // The colour for 2 is the one for 1, as the blend factor stops there.
  ExpectColor(timer->Fill->color, {0.5f, 0.5f, 0.5f, 1});
  timer->SetValue(0.3f);
  timer->Reset();
  EXPECT_EQ(timer->Slider->value, 1);
  ExpectColor(timer->Fill->color, timer->FullColour);
}

TEST_F(WidgetsTest, BossMeterDrawsAClampedFractionOf400) {
  GameObject* go = GameObject::Create("Meter");
  auto* meter = go->AddComponent<game::BossMeter>();
  meter->Bar = Box("Bar", -200, 0);
  meter->Head = Box("Head", -200, 10);
  Frames(1);
  // Taken as 1: the bar is 400 wide and the head stands at -200 + 400 = 200. Unlike ProgressBar,
  // the width comes from the value alone, so calls can follow one another without a reset.
  meter->SetValue(1.5f);
  EXPECT_FLOAT_EQ(meter->Bar->size.x, 400);
  EXPECT_FLOAT_EQ(meter->Head->transform()->localPosition().x, 200);
  meter->SetValue(-1);
  EXPECT_FLOAT_EQ(meter->Bar->size.x, 0);
  meter->SetValue(0.5f);
  // Reset here means empty, with the head back at the left end, whereas ProgressBar goes back to
  // its full width.
  meter->ResetLayout();
  EXPECT_FLOAT_EQ(meter->Bar->size.x, 0);
  EXPECT_FLOAT_EQ(meter->Head->transform()->localPosition().x, -200);
}

TEST_F(WidgetsTest, SpriteFadeOutFadesChildrenFirstAndDestroysNothing) {
  GameObject* go = GameObject::Create("Fx");
  auto* own = go->AddComponent<engine::SpriteRenderer>();
  auto* child = GameObject::Create("Part", go->transform())->AddComponent<engine::SpriteRenderer>();
  go->AddComponent<game::SpriteFadeOut>();
  Frames(60 * 3 + 1);  // 3 s: the children are gone, the object's own sprite not yet
  EXPECT_NEAR(child->color.a, 0, 1e-4f);
  EXPECT_GT(own->color.a, 0.0f);
  // By frame 211, about 3.5 s in, the object's own sprite has faded too. The object itself stays,
  // so removing it is left to other code.
  Frames(30);
  EXPECT_NEAR(own->color.a, 0, 1e-4f);
  EXPECT_FALSE(go->IsDestroyed());
}

}  // namespace
