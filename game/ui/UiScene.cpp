#include "game/ui/UiScene.h"

#include <memory>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/BackKeyHandler.h"
#include "Assets/JXGameCore/LocalizedLabel.h"
#include "game/content/ContentNames.h"
#include "game/round/BossMeter.h"
#include "game/ui/AnimatorLook.h"
#include "game/ui/GameHud.h"
#include "game/ui/GameUtil.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/PausePopup.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/ui/TutorialGuide.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::ui::Image;
using engine::ui::Text;

constexpr float kMidX = kCanvasWidth / 2.0f;

std::shared_ptr<engine::Sprite> Sprite(std::string_view name) { return engine::Resources::LoadSprite(std::string(name)); }

// A graphic of type G centred at (x, y) of the canvas.
template <class G>
G* Element(Transform* parent, const char* name, float x, float y, float w, float h) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition({x, y, 0});
  G* g = go->AddComponent<G>();
  g->size = {w, h};
  return g;
}

// A text that takes the Chinese face on Chinese systems; with a key it shows that key's text.
Text* Label(Transform* parent, const char* name, float x, float y, float w, float h, int fontSize,
            const char* key = "") {
  Text* t = Element<Text>(parent, name, x, y, w, h);
  t->fontSize = fontSize;
  auto* label = t->gameObject()->AddComponent<jx::LocalizedLabel>();
  label->key = key;
  label->fonts = {{"Chinese", kChineseFont}};
  return t;
}

Image* Panel(Transform* parent, const char* name, float x, float y, float w, float h, engine::Color c) {
  Image* i = Element<Image>(parent, name, x, y, w, h);
  i->color = c;
  i->raycastTarget = false;
  return i;
}

engine::ui::Button* ButtonOf(Image* image) { return image->gameObject()->AddComponent<engine::ui::Button>(); }

GameObject* PanelObject(Transform* parent, const char* name) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  return go;
}

GameObject* BuildScorePopup() {
  GameObject* go = GameObject::Create("ScorePopup");
  Text* t = go->AddComponent<Text>();
  t->size = {200, 80};
  t->fontSize = 56;
  return go;
}

GameObject* BuildMarker(bool right) {
  GameObject* go = GameObject::Create(right ? "MarkerRight" : "MarkerLeft");
  Image* image = go->AddComponent<Image>();
  image->size = {68, 68};
  image->raycastTarget = false;
  image->sprite = Sprite(right ? content::kRightButtonSprite : content::kLeftButtonSprite);
  go->AddComponent<engine::Animator>();
  auto* look = go->AddComponent<AnimatorLook>();
  look->Bool = GameHud::kMarkerDone;
  look->AlphaWhenTrue = 0.3f;
  return go;
}

void BuildHud(GameHud* hud, UIRoot* root) {
  GameObject* panel = PanelObject(hud->transform(), "HudPanel");
  hud->Panel = panel;
  Transform* p = panel->transform();

  Text* score = Element<Text>(p, "Score", kMidX, 1150, 600, 140);
  score->fontSize = 110;
  hud->ScoreText = score;

  const auto full = Sprite(content::kHeartFullSprite), empty = Sprite(content::kHeartEmptySprite);
  for (int i = 0; i < 5; ++i) {
    Image* heart = Element<Image>(p, "Heart", 70.0f + 80.0f * static_cast<float>(i), 1235, 64, 64);
    heart->sprite = full;
    heart->raycastTarget = false;
    hud->Hearts.push_back(heart->gameObject()->AddComponent<engine::Animator>());
    auto* look = heart->gameObject()->AddComponent<AnimatorLook>();
    look->Bool = GameHud::kHeartLost;
    look->SpriteWhenTrue = empty;
    look->SpriteWhenFalse = full;
  }
  Image* pause = Element<Image>(p, GameHud::kPauseButton, 660, 1235, 84, 84);
  pause->sprite = Sprite(content::kPauseButtonSprite);
  ButtonOf(pause);

  // The danger meter stands where the score is, which hides while it shows.
  GameObject* meterObj = GameObject::Create("Meter", p);
  meterObj->transform()->SetPosition({kMidX, 1150, 0});
  hud->Meter = meterObj->AddComponent<BossMeter>();
  Panel(meterObj->transform(), "Frame", kMidX, 1150, 420, 40, {0, 0, 0, 0.35f});
  Image* bar = Panel(meterObj->transform(), "Bar", kMidX - 200, 1150, 0, 28, {0.95f, 0.2f, 0.25f, 1});
  Image* head = Panel(meterObj->transform(), "Head", kMidX - 200, 1150, 14, 48, {1, 1, 1, 1});
  hud->Meter->Bar = bar;
  hud->Meter->Head = head;
  meterObj->SetActive(false);

  GameObject* markers = GameObject::Create("Markers", p);
  markers->transform()->SetPosition({kMidX, 1060, 0});
  hud->MarkerHolder = markers->transform();
  hud->MarkerPrefabs = {engine::Resources::LoadPrefab(kLeftMarkerPrefab), engine::Resources::LoadPrefab(kRightMarkerPrefab)};

  // The combo popup: the number over the word.
  GameObject* combo = GameObject::Create("Combo", p);
  combo->transform()->SetPosition({kMidX, 960, 0});
  hud->ComboPopup = combo->transform();
  hud->ComboText = Label(combo->transform(), "ComboCount", kMidX, 975, 300, 100, 90);
  hud->TintA = Label(combo->transform(), "ComboWord", kMidX, 905, 300, 50, 40, "hud.combo");
  combo->SetActive(false);

  hud->ScorePopupPrefab = engine::Resources::LoadPrefab(kScorePopupPrefab);

  // The start panel: level and task until the first tap.
  GameObject* start = GameObject::Create("StartPanel", p);
  start->transform()->SetPosition({kMidX, 720, 0});
  hud->StartPanel = start;
  Panel(start->transform(), "Backing", kMidX, 720, 660, 330, {0, 0, 0, 0.3f});
  GameObject* info = GameObject::Create("TaskInfo", start->transform());
  hud->TaskInfo = info;
  hud->LevelText = Label(info->transform(), "Level", kMidX, 840, 620, 60, 46);
  hud->TaskText = Label(info->transform(), "Task", kMidX, 740, 620, 110, 34);
  hud->ProgressText = Label(info->transform(), "Progress", kMidX, 655, 620, 50, 40);
  hud->TintB = Label(start->transform(), "StartHint", kMidX, 590, 620, 50, 30, "hud.start_hint");

  // Tap hints over the two buttons, by the kind of the next row.
  const char* holderNames[2] = {"HintsLeft", "HintsRight"};
  for (int side = 0; side < 2; ++side) {
    GameObject* holder = GameObject::Create(holderNames[side], p);
    const float x = side == 0 ? 170.0f : 550.0f;
    holder->transform()->SetPosition({x, 380, 0});
    hud->HintHolders[static_cast<size_t>(side)] = holder->transform();
    Text* arrow = Element<Text>(holder->transform(), "MonsterHint", x, 380, 200, 80);
    arrow->text = side == 0 ? "\u25C0" : "\u25B6";
    arrow->fontSize = 64;
    arrow->color = {1, 1, 1, 0.6f};
    hud->MonsterHints.list.push_back(arrow->gameObject());
    Text* star = Element<Text>(holder->transform(), "ChestHint", x, 380, 200, 80);
    star->text = "\u2605";
    star->fontSize = 64;
    star->color = {1, 0.92f, 0.3f, 0.8f};
    hud->ChestHints.list.push_back(star->gameObject());
  }
  hud->SpecialTip = Label(p, "SpecialTip", kMidX, 1100, 640, 110, 34);
  hud->SpecialTip->gameObject()->SetActive(false);

  for (const char* name : {GameHud::kLeftButton, GameHud::kRightButton}) {
    const bool left = std::string_view(name) == GameHud::kLeftButton;
    Image* b = Element<Image>(p, name, left ? 170.0f : 550.0f, 190, 260, 260);
    b->sprite = Sprite(left ? content::kLeftButtonSprite : content::kRightButtonSprite);
    ButtonOf(b);
  }

  // The pause popup, drawn over everything of the HUD.
  GameObject* pauseObj = GameObject::Create("PausePopup", p);
  auto* popup = pauseObj->AddComponent<PausePopup>();
  pauseObj->AddComponent<jx::BackKeyHandler>();
  GameObject* popupPanel = PanelObject(pauseObj->transform(), "PausePanel");
  popup->Panel = popupPanel;
  Image* shade = Panel(popupPanel->transform(), "Shade", kMidX, 640, 720, 1280, {0, 0, 0, 0.55f});
  shade->raycastTarget = true;  // the round's buttons cannot be pressed through it
  shade->sortingOrder = 10;
  Text* title = Label(popupPanel->transform(), "Title", kMidX, 800, 600, 100, 72, "pause.title");
  title->sortingOrder = 11;
  Image* resume = Element<Image>(popupPanel->transform(), PausePopup::kResumeButton, kMidX, 600, 380, 120);
  resume->color = {0.2f, 0.75f, 0.4f, 1};
  resume->sortingOrder = 11;
  ButtonOf(resume);
  Text* resumeText = Label(resume->transform(), "Text", kMidX, 600, 360, 100, 48, "pause.resume");
  resumeText->sortingOrder = 12;
  hud->PausePopup = popup;
  (void)root;
}

void BuildTutorial(TutorialGuide* guide) {
  GameObject* panel = PanelObject(guide->transform(), "TutorialPanel");
  guide->Panel = panel;
  Transform* p = panel->transform();
  auto zone = [&](const char* name, float x, engine::Color c, const char* arrow) {
    GameObject* hint = GameObject::Create(name, p);
    hint->transform()->SetPosition({x, 300, 0});
    Panel(hint->transform(), "Zone", x, 300, 330, 560, c);
    Text* a = Element<Text>(hint->transform(), "Arrow", x, 420, 200, 120);
    a->text = arrow;
    a->fontSize = 96;
    hint->transform()->SetLocalScale({0, 0, 0});
    return hint->transform();
  };
  guide->HintA = zone("HintLeft", 175, {0.25f, 0.5f, 1, 0.3f}, "\u25C0");
  guide->HintB = zone("HintRight", 545, {1, 0.3f, 0.3f, 0.3f}, "\u25B6");
  Panel(p, "TextBacking", kMidX, 1020, 680, 230, {0, 0, 0, 0.3f});
  guide->GuideText = Label(p, "Guide", kMidX, 1020, 660, 210, 40);
  Text* tap = Label(p, "TapHint", kMidX, 860, 600, 60, 40, "tutorial.tap");
  tap->color.a = 0;
  guide->TapHint = tap;
  for (const char* name : {GameHud::kLeftButton, GameHud::kRightButton}) {
    const bool left = std::string_view(name) == GameHud::kLeftButton;
    Image* b = Element<Image>(p, name, left ? 170.0f : 550.0f, 190, 260, 260);
    b->sprite = Sprite(left ? content::kLeftButtonSprite : content::kRightButtonSprite);
    ButtonOf(b);
  }
}

// The menu between rounds: the title, and the whole screen as the play button.
void BuildHome(HomeScreen* home) {
  GameObject* panel = PanelObject(home->transform(), "HomePanel");
  home->Panel = panel;
  Transform* p = panel->transform();
  Image* area = Element<Image>(p, HomeScreen::kPlayButton, kMidX, 640, 720, 1280);
  area->color = {1, 1, 1, 0};
  home->PlayButton = ButtonOf(area);
  Label(p, "Title", kMidX, 1010, 680, 160, 120, "home.title");
  Label(p, "Hint", kMidX, 300, 680, 100, 60, "home.tap_to_play");
}

// A plain sprite behind everything the camera shows, in the theme's background colour.
void BuildBackground(UIRoot* root, Transform* camera) {
  GameObject* bg = GameObject::Create("Background", camera);
  bg->transform()->SetLocalPosition({0, 0, 20});
  // Just over the widest view (an orthographic size of 6.5 on the portrait screen).
  bg->transform()->SetLocalScale({8.5f, 14, 1});
  auto* r = bg->AddComponent<engine::SpriteRenderer>();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "Background";
  sprite->texture = std::make_shared<engine::Texture>();
  sprite->texture->width = sprite->texture->height = 4;
  sprite->texture->pixels.assign(4 * 4 * 4, 255);
  sprite->pixelsPerUnit = 4;
  r->sprite = sprite;
  r->sortingOrder = -2000000000;
  r->color = camera->GetComponent<engine::Camera>() ? camera->GetComponent<engine::Camera>()->backgroundColor
                                                     : engine::Color::white();
  root->Background = r;
}

}  // namespace

void BuildUi(UIRoot* root, Transform* camera) {
  engine::Resources::RegisterPrefab(kScorePopupPrefab, BuildScorePopup);
  engine::Resources::RegisterPrefab(kLeftMarkerPrefab, [] { return BuildMarker(false); });
  engine::Resources::RegisterPrefab(kRightMarkerPrefab, [] { return BuildMarker(true); });
  Transform* ui = root->transform();
  root->Hud = GameObject::Create("Hud", ui)->AddComponent<GameHud>();
  BuildHud(root->Hud, root);
  root->Home = GameObject::Create("Home", ui)->AddComponent<HomeScreen>();
  BuildHome(root->Home);
  root->TaskComplete = GameObject::Create("TaskComplete", ui)->AddComponent<TaskCompletePanel>();
  GameObject* tutorial = GameObject::Create("Tutorial", ui);
  root->Tutorial = tutorial->AddComponent<TutorialGuide>();
  BuildTutorial(root->Tutorial);
  if (camera) BuildBackground(root, camera);
}

}  // namespace game
