/*
 * Checks how UIPanel sets itself up on first use and passes on clicks. The first Show, Hide or
 * EnsureInit adds a listener to each button below the panel, inactive ones included, and then
 * calls OnInit once. From then on a click reaches OnButtonClick with the button's object. A
 * BackKeyHandler on the same object turns an Escape press into a hide.
 */
#include "Assets/JXGameCore/UIPanel.h"

#include <string>
#include <vector>

#include "Assets/JXGameCore/BackKeyHandler.h"
#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace {

using engine::GameObject;

struct CountingPanel : jx::UIPanel {
  int inits = 0, shows = 0, hides = 0;
  size_t listenersAtInit = 0;
  std::vector<std::string> clicks;
  engine::ui::Button* probe = nullptr;
  void OnInit() override {
    ++inits;
    // A count above zero here proves that the buttons were wired before OnInit, so probe has to be
    // set before the panel's first use.
    if (probe) listenersAtInit = probe->listenerCount();
    // The panel must count as initialised before OnInit is called, or this would recurse without
    // end.
    EnsureInit();  // re-entry does nothing
  }
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
  void OnButtonClick(GameObject* b) override { clicks.push_back(b->name()); }
};

class UIPanelTest : public testing_support::EngineTest {
 protected:
  engine::ui::Button* AddButton(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent->transform())->AddComponent<engine::ui::Button>();
  }
};

TEST_F(UIPanelTest, FirstUseWiresEveryButtonBelowThenInitsOnce) {
  GameObject* root = GameObject::Create("Panel");
  auto* panel = root->AddComponent<CountingPanel>();
  engine::ui::Button* shown = AddButton(root, "Shown");
  GameObject* box = GameObject::Create("Box", root->transform());
  engine::ui::Button* hidden = AddButton(box, "Hidden");
  box->SetActive(false);
  panel->probe = hidden;

  panel->Hide();  // never shown: wiring and OnInit come first
  EXPECT_EQ(panel->inits, 1);
  EXPECT_EQ(panel->listenersAtInit, 1u) << "wired before OnInit";
  EXPECT_EQ(panel->hides, 1);
  panel->Show();
  // Showing a visible panel still calls OnShow, which is why two calls give two shows.
  panel->Show();
  EXPECT_EQ(panel->inits, 1);
  EXPECT_EQ(panel->shows, 2);

  box->SetActive(true);  // inactive at the wiring, clicked once active
  EXPECT_TRUE(hidden->Click());
  EXPECT_TRUE(shown->Click());
  engine::ui::Button* late = AddButton(root, "Late");
  late->Click();
  EXPECT_EQ(panel->clicks, (std::vector<std::string>{"Hidden", "Shown"})) << "a button added later is not wired";
}

TEST_F(UIPanelTest, AButtonBelowNestedPanelsReachesBoth) {
  GameObject* outerObj = GameObject::Create("Outer");
  auto* outer = outerObj->AddComponent<CountingPanel>();
  GameObject* innerObj = GameObject::Create("Inner", outerObj->transform());
  auto* inner = innerObj->AddComponent<CountingPanel>();
  engine::ui::Button* b = AddButton(innerObj, "Ok");
  // Each panel searches everything below it and does not stop at a nested panel, so the button
  // ends up with two listeners.
  outer->EnsureInit();
  inner->EnsureInit();
  b->Click();
  EXPECT_EQ(outer->clicks, std::vector<std::string>{"Ok"});
  EXPECT_EQ(inner->clicks, std::vector<std::string>{"Ok"});
}

TEST_F(UIPanelTest, EscapeHidesThePanelOncePerPress) {
  GameObject* root = GameObject::Create("Panel");
  auto* panel = root->AddComponent<CountingPanel>();
  root->AddComponent<jx::BackKeyHandler>();
  Frames(1);
  engine::Input::InjectKey(engine::KeyCode::Escape, true);
  Frames(3);  // held: one press
  engine::Input::InjectKey(engine::KeyCode::Escape, false);
  // The release needs a frame of its own, or the next key down would not count as a new press.
  Frames(1);
  EXPECT_EQ(panel->inits, 1);
  EXPECT_EQ(panel->hides, 1);
  engine::Input::InjectKey(engine::KeyCode::Escape, true);
  Frames(1);
  engine::Input::InjectKey(engine::KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(panel->hides, 2) << "already hidden, hidden again";
}

TEST_F(UIPanelTest, UnknownButtonNamesShareOneLogPrefix) {
  // Removes earlier output, so that only the call below can satisfy the search.
  engine::Debug::ClearCaptured();
  jx::UIPanel::LogUnknownButton("Mystery");
  EXPECT_TRUE(engine::Debug::Contains(std::string(jx::UIPanel::kUnknownButtonLog) + "Mystery"));
}

}  // namespace
