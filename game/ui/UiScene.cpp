/*
 * Builds the canvas interface in code: small factories make texts, images, button plates and
 * shades, and one builder per panel combines them and stores pointers in the fields of that
 * panel's controller. The controllers sit on objects left active, while what they draw hangs from
 * a child panel that starts inactive. Positions are absolute canvas coordinates with y growing
 * upwards. Sorting orders form bands: 0 to 3 for the home screen, 10 to 12 for the pause popup, 20
 * and 21 for the finished task, 25 to 27 for the selection pages, 30 to 34 for settings and video.
 */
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
#include "game/ui/CharacterPage.h"
#include "game/ui/NumberRoller.h"
#include "game/ui/ThemePage.h"
#include "game/ui/PausePopup.h"
#include "game/ui/RewardedVideoPopup.h"
#include "game/ui/SettingsPopup.h"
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

// The room a keyed label's text takes at load, so that its first showing (in a round's first
// frame, for some) is written in place: the longest text of the shipped tables is 63 bytes. Its
// face name has its room too.
constexpr size_t kKeyedLabelRoom = 64;

std::shared_ptr<engine::Sprite> Sprite(std::string_view name) { return engine::Resources::LoadSprite(std::string(name)); }

// A graphic of type G centred at (x, y) of the canvas.
template <class G>
G* Element(Transform* parent, const char* name, float x, float y, float w, float h) {
  GameObject* go = GameObject::Create(name, parent);
  // The position is the canvas one whatever the parent, so a holder has to be in place before its
  // children are made: moving it later would carry them along. For the same reason children repeat
  // the holder's coordinates instead of giving offsets.
  go->transform()->SetPosition({x, y, 0});
  G* g = go->AddComponent<G>();
  g->size = {w, h};
  return g;
}

// A text that takes the Chinese face on Chinese systems; with a key it shows that key's text.
Text* Label(Transform* parent, const char* name, float x, float y, float w, float h, int fontSize,
            const char* key = "") {
  // key has to point to a string, since its first character is read below; null is not allowed.
  // With an empty key no room is reserved and the text is left for a controller to write.
  Text* t = Element<Text>(parent, name, x, y, w, h);
  t->fontSize = fontSize;
  auto* label = t->gameObject()->AddComponent<jx::LocalizedLabel>();
  label->key = key;
  label->fonts = {{"Chinese", kChineseFont}};
  if (key[0]) t->text.reserve(kKeyedLabelRoom);
  t->font.reserve(std::string_view(kChineseFont).size());  // taken at the label's start on Chinese systems
  return t;
}

Image* Panel(Transform* parent, const char* name, float x, float y, float w, float h, engine::Color c) {
  Image* i = Element<Image>(parent, name, x, y, w, h);
  i->color = c;
  // Plates let clicks through unless told otherwise. A builder that wants one to stop clicks, as
  // the shades do, turns the flag back on afterwards.
  i->raycastTarget = false;
  return i;
}

// An image takes clicks only while its raycastTarget is on, so buttons are made from Element's
// images, or from a shade that turned the flag on again, and not from a bare Panel.
engine::ui::Button* ButtonOf(Image* image) { return image->gameObject()->AddComponent<engine::ui::Button>(); }

// What is built under the returned object stays unseen until the controller activates it.
// Switching it off again leaves the controller's own object, one level up, untouched.
GameObject* PanelObject(Transform* parent, const char* name) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  return go;
}

// Has no parent, position or text, as it serves as a prefab builder registered in BuildUi; those
// are left to the code that spawns the popup.
GameObject* BuildScorePopup() {
  GameObject* go = GameObject::Create("ScorePopup");
  Text* t = go->AddComponent<Text>();
  t->size = {200, 80};
  t->fontSize = 56;
  return go;
}

// One builder serves both sides. A prefab builder takes no argument, so BuildUi registers it
// twice, through lambdas that fix the side.
GameObject* BuildMarker(bool right) {
  GameObject* go = GameObject::Create(right ? "MarkerRight" : "MarkerLeft");
  Image* image = go->AddComponent<Image>();
  image->size = {68, 68};
  image->raycastTarget = false;
  image->sprite = Sprite(right ? content::kRightButtonSprite : content::kLeftButtonSprite);
  auto* anim = go->AddComponent<engine::Animator>();
  // Both flags start as entries that read false, as a missing one does: marking the marker
  // then allocates nothing.
  anim->SetBool(GameHud::kMarkerDone, false);
  anim->SetBool(GameHud::kMarkerWaiting, false);
  auto* look = go->AddComponent<AnimatorLook>();
  // The look is tied to kMarkerDone alone; kMarkerWaiting is a flag without a look here.
  look->Bool = GameHud::kMarkerDone;
  look->AlphaWhenTrue = 0.3f;
  return go;
}

void BuildHud(GameHud* hud, UIRoot* root) {
  GameObject* panel = PanelObject(hud->transform(), "HudPanel");
  hud->Panel = panel;
  Transform* p = panel->transform();

  Text* score = Element<Text>(p, "Score", kMidX, 1080, 600, 130);
  score->fontSize = 100;
  hud->ScoreText = score;

  // Both sprites are loaded once and shared by the five hearts, and each look below gets the pair
  // so that it has a picture for either state of its flag.
  const auto full = Sprite(content::kHeartFullSprite), empty = Sprite(content::kHeartEmptySprite);
  for (int i = 0; i < 5; ++i) {
    // The centres run left to right at 60, 130, 200, 270 and 340, so Hearts[0] is the leftmost
    // heart and the index follows the screen order.
    Image* heart = Element<Image>(p, "Heart", 60.0f + 70.0f * static_cast<float>(i), 1240, 56, 56);
    heart->sprite = full;
    heart->raycastTarget = false;
    hud->Hearts.push_back(heart->gameObject()->AddComponent<engine::Animator>());
    auto* look = heart->gameObject()->AddComponent<AnimatorLook>();
    look->Bool = GameHud::kHeartLost;
    look->SpriteWhenTrue = empty;
    look->SpriteWhenFalse = full;
  }
  Image* pause = Element<Image>(p, GameHud::kPauseButton, 660, 1230, 84, 84);
  pause->sprite = Sprite(content::kPauseButtonSprite);
  ButtonOf(pause);

  // The danger meter stands where the score is, which hides while it shows.
  GameObject* meterObj = GameObject::Create("Meter", p);
  meterObj->transform()->SetPosition({kMidX, 1080, 0});
  hud->Meter = meterObj->AddComponent<BossMeter>();
  Panel(meterObj->transform(), "Frame", kMidX, 1080, 420, 40, {0, 0, 0, 0.35f});
  // The bar has no width yet. Its centre lies 200 left of the middle and the frame's edge 210 left
  // (420 / 2), so bar and head start 10 units inside the frame.
  Image* bar = Panel(meterObj->transform(), "Bar", kMidX - 200, 1080, 0, 28, {0.95f, 0.2f, 0.25f, 1});
  Image* head = Panel(meterObj->transform(), "Head", kMidX - 200, 1080, 14, 48, {1, 1, 1, 1});
  hud->Meter->Bar = bar;
  hud->Meter->Head = head;
  meterObj->SetActive(false);

  GameObject* markers = GameObject::Create("Markers", p);
  markers->transform()->SetPosition({kMidX, 985, 0});
  hud->MarkerHolder = markers->transform();
  // Left comes first and right second. The paths must be registered by now, which BuildUi sees to
  // before it calls this builder.
  hud->MarkerPrefabs = {engine::Resources::LoadPrefab(kLeftMarkerPrefab), engine::Resources::LoadPrefab(kRightMarkerPrefab)};

  // The combo popup: the number over the word.
  GameObject* combo = GameObject::Create("Combo", p);
  combo->transform()->SetPosition({kMidX, 890, 0});
  hud->ComboPopup = combo->transform();
  hud->ComboText = Label(combo->transform(), "ComboCount", kMidX, 905, 300, 100, 90);
  hud->TintA = Label(combo->transform(), "ComboWord", kMidX, 840, 300, 50, 40, "hud.combo");
  combo->SetActive(false);

  hud->ScorePopupPrefab = engine::Resources::LoadPrefab(kScorePopupPrefab);

  // The start panel: level and task until the first tap.
  GameObject* start = GameObject::Create("StartPanel", p);
  start->transform()->SetPosition({kMidX, 870, 0});
  hud->StartPanel = start;
  Panel(start->transform(), "Backing", kMidX, 870, 660, 290, {0, 0, 0, 0.3f});
  // The three task texts have a holder of their own inside the start panel, so they can be hidden
  // while the start hint, attached to the panel itself, stays.
  GameObject* info = GameObject::Create("TaskInfo", start->transform());
  hud->TaskInfo = info;
  hud->LevelText = Label(info->transform(), "Level", kMidX, 975, 620, 60, 46);
  hud->TaskText = Label(info->transform(), "Task", kMidX, 885, 620, 110, 34);
  hud->ProgressText = Label(info->transform(), "Progress", kMidX, 800, 620, 50, 40);
  hud->TintB = Label(start->transform(), "StartHint", kMidX, 750, 620, 40, 30, "hud.start_hint");

  // Tap hints over the two buttons, by the kind of the next row.
  const char* holderNames[2] = {"HintsLeft", "HintsRight"};
  for (int side = 0; side < 2; ++side) {
    GameObject* holder = GameObject::Create(holderNames[side], p);
    const float x = side == 0 ? 170.0f : 550.0f;
    holder->transform()->SetPosition({x, 380, 0});
    // Side 0 is left and side 1 right, here and in both hint lists, since each pass appends one
    // entry to each list. An index has to keep meaning the same side in all three.
    hud->HintHolders[static_cast<size_t>(side)] = holder->transform();
    // Arrow and star share one spot, so only one of the two should be active at a time. Centred at
    // 380 and 80 high, they begin at 340, which is 20 above the button's top edge (190 + 130 =
    // 320).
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
  hud->SpecialTip = Label(p, "SpecialTip", kMidX, 995, 660, 90, 30);
  hud->SpecialTip->gameObject()->SetActive(false);

  for (const char* name : {GameHud::kLeftButton, GameHud::kRightButton}) {
    // Compares the characters, because equal names need not share one address.
    const bool left = std::string_view(name) == GameHud::kLeftButton;
    Image* b = Element<Image>(p, name, left ? 170.0f : 550.0f, 190, 260, 260);
    b->sprite = Sprite(left ? content::kLeftButtonSprite : content::kRightButtonSprite);
    ButtonOf(b);
  }

  // The pause popup, drawn over everything of the HUD.
  GameObject* pauseObj = GameObject::Create("PausePopup", p);
  auto* popup = pauseObj->AddComponent<PausePopup>();
  pauseObj->AddComponent<jx::BackKeyHandler>();
  // The component and the back-key handler stay on pauseObj, and only this child is switched on
  // and off. Both hang from the HUD panel, so hiding the HUD takes an open popup with it.
  GameObject* popupPanel = PanelObject(pauseObj->transform(), "PausePanel");
  popup->Panel = popupPanel;
  Image* shade = Panel(popupPanel->transform(), "Shade", kMidX, 640, 720, 1280, {0, 0, 0, 0.55f});
  shade->raycastTarget = true;  // the round's buttons cannot be pressed through it
  shade->sortingOrder = 10;
  Text* title = Label(popupPanel->transform(), "Title", kMidX, 960, 600, 100, 72, "pause.title");
  title->sortingOrder = 11;
  GameObject* area = GameObject::Create("TaskArea", popupPanel->transform());
  popup->TaskArea = area;
  popup->LevelText = Label(area->transform(), "Level", kMidX, 850, 620, 60, 44);
  popup->TaskText = Label(area->transform(), "Task", kMidX, 765, 620, 100, 34);
  popup->ProgressText = Label(area->transform(), "Progress", kMidX, 690, 620, 50, 40);
  for (Text* t : {popup->LevelText.get(), popup->TaskText.get(), popup->ProgressText.get()}) t->sortingOrder = 11;
  auto action = [&](const char* name, const char* key, float y, engine::Color c) {
    // The popup has three levels: the shade at 10, plates and free texts at 11, and the words on a
    // plate at 12, so that a plate cannot cover its own label.
    Image* b = Element<Image>(popupPanel->transform(), name, kMidX, y, 380, 110);
    b->color = c;
    b->sortingOrder = 11;
    ButtonOf(b);
    Text* t = Label(b->transform(), "Text", kMidX, y, 360, 90, 46, key);
    t->sortingOrder = 12;
  };
  action(PausePopup::kResumeButton, "pause.resume", 560, {0.2f, 0.75f, 0.4f, 1});
  action(PausePopup::kHomeButton, "pause.home", 420, {0.25f, 0.5f, 0.95f, 1});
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
    // Panel leaves raycasts off, which matters here: the zone spans y 20 to 580 and overlaps the
    // button at 60 to 320, yet its plate does not take the button's clicks.
    Panel(hint->transform(), "Zone", x, 300, 330, 560, c);
    Text* a = Element<Text>(hint->transform(), "Arrow", x, 420, 200, 120);
    a->text = arrow;
    a->fontSize = 96;
    // The scale drops to zero only after the children are placed. Under a zero scale no local
    // position could put them anywhere but on the holder's own point, so doing this earlier would
    // lose their layout.
    hint->transform()->SetLocalScale({0, 0, 0});
    return hint->transform();
  };
  guide->HintA = zone("HintLeft", 175, {0.25f, 0.5f, 1, 0.3f}, "\u25C0");
  guide->HintB = zone("HintRight", 545, {1, 0.3f, 0.3f, 0.3f}, "\u25B6");
  Panel(p, "TextBacking", kMidX, 1020, 680, 230, {0, 0, 0, 0.3f});
  guide->GuideText = Label(p, "Guide", kMidX, 1020, 660, 210, 40);
  Text* tap = Label(p, "TapHint", kMidX, 860, 600, 60, 40, "tutorial.tap");
  // Invisible through its alpha and not switched off, so raising the alpha alone brings the hint
  // up.
  tap->color.a = 0;
  guide->TapHint = tap;
  for (const char* name : {GameHud::kLeftButton, GameHud::kRightButton}) {
    const bool left = std::string_view(name) == GameHud::kLeftButton;
    // Names, places and sizes repeat those of the HUD's two buttons, which are separate objects
    // under the HUD's panel. A change to one pair has to be made to the other, or the player
    // learns positions that the round does not use.
    Image* b = Element<Image>(p, name, left ? 170.0f : 550.0f, 190, 260, 260);
    b->sprite = Sprite(left ? content::kLeftButtonSprite : content::kRightButtonSprite);
    ButtonOf(b);
  }
}

// The level's task done: over everything, the task and a new character's picture.
void BuildTaskComplete(TaskCompletePanel* done) {
  GameObject* panel = PanelObject(done->transform(), "TaskCompletePanel");
  done->Panel = panel;
  Transform* p = panel->transform();
  Image* shade = Panel(p, "Shade", kMidX, 640, 720, 1280, {0.05f, 0.07f, 0.15f, 0.9f});
  shade->raycastTarget = true;
  shade->sortingOrder = 20;
  Text* title = Label(p, "Title", kMidX, 960, 660, 100, 64, "done.title");
  Text* task = Label(p, "Task", kMidX, 850, 620, 110, 36);
  done->TaskText = task;
  GameObject* badge = GameObject::Create("Badge", p);
  done->Badge = badge;
  Text* unlocked = Label(badge->transform(), "Unlocked", kMidX, 480, 620, 60, 40, "done.new_character");
  Image* picture = Element<Image>(p, "Picture", kMidX, 640, 160, 160);
  picture->raycastTarget = false;
  done->BadgeImage = picture;
  // The list's type is spelled out because the items are a mix of Text and Image pointers, from
  // which no common element type can be deduced.
  for (engine::ui::Graphic* g : std::initializer_list<engine::ui::Graphic*>{title, task, unlocked, picture}) g->sortingOrder = 21;
  title->color = {1, 0.92f, 0.3f, 1};
}

// A button: a coloured plate with a sign or a label on it, and an optional caption below.
Image* ButtonPlate(Transform* parent, const char* name, float x, float y, float w, float h, engine::Color c, int order,
                   const char* sign, int signSize, const char* key = "", const char* caption = "") {
  // The returned plate carries the Button, and its words are a child named "Sign", 10 narrower and
  // 6 lower: a 420 by 100 plate leaves 410 by 94 for them.
  Image* plate = Element<Image>(parent, name, x, y, w, h);
  plate->color = c;
  plate->sortingOrder = order;
  ButtonOf(plate);
  // A sign without words keeps the face that has its symbol, whatever the language.
  Text* t = key[0] ? Label(plate->transform(), "Sign", x, y, w - 10, h - 6, signSize, key)
                   : Element<Text>(plate->transform(), "Sign", x, y, w - 10, h - 6);
  // Needed for the branch without a key, since Element, unlike Label, is given no font size.
  t->fontSize = signSize;
  t->text = sign;
  t->sortingOrder = order + 1;
  if (caption[0]) {
    // The caption belongs to the plate's parent, and its centre lies 24 below the plate's lower
    // edge. A plate 110 high at y 250 gets it at 250 - 55 - 24 = 171.
    Text* cap = Label(parent, "Caption", x, y - h / 2 - 24, w + 40, 40, 26, caption);
    cap->sortingOrder = order;
  }
  return plate;
}

GameObject* Shade(Transform* parent, int order) {
  Image* shade = Panel(parent, "Shade", kMidX, 640, 720, 1280, {0, 0, 0, 0.6f});
  shade->raycastTarget = true;  // nothing behind a popup takes clicks
  shade->sortingOrder = order;
  return shade->gameObject();
}

SettingsPopup* BuildSettings(Transform* ui) {
  GameObject* obj = GameObject::Create("SettingsPopup", ui);
  auto* popup = obj->AddComponent<SettingsPopup>();
  obj->AddComponent<jx::BackKeyHandler>();
  GameObject* panel = PanelObject(obj->transform(), "SettingsPanel");
  popup->Panel = panel;
  Transform* p = panel->transform();
  // The name has to be set before the next statement, which finds the shade by it and makes it a
  // button. The whole shade then reports its clicks under that name.
  Shade(p, 30)->SetName(SettingsPopup::kButtons[0]);
  ButtonOf(p->Find(SettingsPopup::kButtons[0])->GetComponent<Image>());
  Image* card = Panel(p, "Card", kMidX, 680, 560, 680, {0.15f, 0.2f, 0.35f, 0.95f});
  card->sortingOrder = 31;
  Label(p, "Title", kMidX, 960, 500, 80, 56, "settings.title")->sortingOrder = 32;
  const engine::Color blue{0.25f, 0.5f, 0.95f, 1};
  // kButtons is not used in order: entries 1, 3, 4 and 5 run down the card in steps of 130, and 2
  // is the cross in the corner. Reordering that array would change which name each plate reports.
  Image* sound = ButtonPlate(p, SettingsPopup::kButtons[1], kMidX, 830, 420, 100, blue, 32, "", 40, "settings.sound");
  // Sits inside the right end of the sound plate: it covers 135 to 205 from the middle, where the
  // plate reaches 210. Order 34 puts it over the plate's own text, which ButtonPlate places at 32
  // + 1.
  Text* soundSign = Label(sound->transform(), "Switch", kMidX + 170, 830, 70, 70, 48);
  soundSign->sortingOrder = 34;
  popup->SoundImage = soundSign;
  ButtonPlate(p, SettingsPopup::kButtons[3], kMidX, 700, 420, 100, blue, 32, "", 40, "settings.share");
  ButtonPlate(p, SettingsPopup::kButtons[4], kMidX, 570, 420, 100, blue, 32, "", 40, "settings.more_games");
  ButtonPlate(p, SettingsPopup::kButtons[5], kMidX, 440, 420, 100, blue, 32, "", 40, "settings.rate");
  ButtonPlate(p, SettingsPopup::kButtons[2], 590, 975, 80, 80, {0.9f, 0.3f, 0.3f, 1}, 32, "\u2715", 44);
  return popup;
}

RewardedVideoPopup* BuildRewardedPopup(Transform* ui) {
  GameObject* obj = GameObject::Create("RewardedVideoPopup", ui);
  auto* popup = obj->AddComponent<RewardedVideoPopup>();
  obj->AddComponent<jx::BackKeyHandler>();
  GameObject* panel = PanelObject(obj->transform(), "RewardedPanel");
  popup->Panel = panel;
  Transform* p = panel->transform();
  // Unlike the shade in the settings, this one gets no Button; it only stops clicks.
  Shade(p, 30);
  Image* card = Panel(p, "Card", kMidX, 680, 600, 520, {0.15f, 0.2f, 0.35f, 0.95f});
  card->sortingOrder = 31;
  Label(p, "Title", kMidX, 870, 560, 80, 52, "video.title")->sortingOrder = 32;
  Label(p, "Body", kMidX, 740, 560, 140, 36, "video.body")->sortingOrder = 32;
  ButtonPlate(p, RewardedVideoPopup::kWatchButton, kMidX, 590, 360, 100, {0.95f, 0.55f, 0.15f, 1}, 32, "", 44, "video.watch");
  ButtonPlate(p, RewardedVideoPopup::kCloseButton, kMidX, 470, 360, 80, {0.4f, 0.45f, 0.55f, 1}, 32, "", 34, "video.close");
  return popup;
}

// A selection page: its strip in the middle, the name, the lock notice and four buttons.
template <class P>
P* BuildPage(Transform* ui, const char* name, const char* titleKey) {
  // P has to offer the fields filled in below. The character and theme pages are both laid out
  // here, so a change of layout reaches the two together.
  GameObject* obj = GameObject::Create(name, ui);
  auto* page = obj->AddComponent<P>();
  obj->AddComponent<jx::BackKeyHandler>();
  GameObject* panel = PanelObject(obj->transform(), "PagePanel");
  page->Panel = panel;
  Transform* p = panel->transform();
  Image* back = Panel(p, "Backing", kMidX, 640, 720, 1280, {0.08f, 0.1f, 0.2f, 0.92f});
  back->sortingOrder = 25;
  back->raycastTarget = true;  // drags happen here; the game behind takes no clicks
  Label(p, "Title", kMidX, 1120, 600, 90, 60, titleKey)->sortingOrder = 26;
  GameObject* strip = GameObject::Create("Strip", p);
  strip->transform()->SetPosition({kMidX, 700, 0});
  // The strip is empty at this point and only marks where the page's items go. Their order of 26
  // keeps them over the backing at 25.
  page->Container = strip->transform();
  page->ItemSortingOrder = 26;
  page->NameLabel = Label(p, "Name", kMidX, 480, 600, 70, 48);
  page->NameLabel->sortingOrder = 26;
  GameObject* lock = GameObject::Create("LockNotice", p);
  page->LockNotice = lock;
  page->LockText = Label(lock->transform(), "Text", kMidX, 410, 640, 60, 32);
  page->LockText->sortingOrder = 26;
  page->LockText->color = {1, 0.75f, 0.3f, 1};
  Image* confirm = ButtonPlate(p, SelectionPage::kConfirmButton, kMidX, 290, 320, 110, page->ConfirmColours[0], 26, "", 52,
                               "page.confirm");
  page->ConfirmImage = confirm;
  // ButtonPlate has already added the Button to the plate's object, so this lookup finds it. The
  // image and the button kept for the page are parts of that same object.
  page->ConfirmButton = confirm->GetComponent<engine::ui::Button>();
  const engine::Color plate{0.25f, 0.35f, 0.6f, 1};
  ButtonPlate(p, SelectionPage::kPreviousButton, 90, 700, 100, 140, plate, 26, "\u25C0", 56);
  ButtonPlate(p, SelectionPage::kNextButton, 630, 700, 100, 140, plate, 26, "\u25B6", 56);
  ButtonPlate(p, SelectionPage::kCloseButton, 640, 1200, 90, 90, {0.9f, 0.3f, 0.3f, 1}, 26, "\u2715", 48);
  return page;
}

// A red dot with a count on a button's corner.
GameObject* Badge(Transform* parent, float x, float y, engine::Ref<Text>& count) {
  // Orders 2 and 3 put the dot and its number over a home plate at 0 and its sign at 1. The number
  // is handed back through count and its parent, the dot, is returned, so switching the dot hides
  // both.
  Image* dot = Panel(parent, "Badge", x, y, 44, 44, {0.95f, 0.2f, 0.25f, 1});
  dot->sortingOrder = 2;
  Text* n = Element<Text>(dot->transform(), "Count", x, y, 44, 44);
  n->fontSize = 28;
  n->sortingOrder = 3;
  count = n;
  dot->gameObject()->SetActive(false);
  return dot->gameObject();
}

// The menu between rounds.
void BuildHome(HomeScreen* home, Transform* ui) {
  GameObject* panel = PanelObject(home->transform(), "HomePanel");
  home->Panel = panel;
  home->gameObject()->AddComponent<engine::Animator>();
  Transform* p = panel->transform();
  Label(p, "Title", kMidX, 1090, 680, 150, 110, "home.title");
  Image* line = Panel(p, "Underline", kMidX, 1015, 300, 6, {1, 1, 1, 1});
  home->ThirdThemed = line;
  home->BestText = Label(p, "Best", kMidX, 960, 600, 60, 44);
  Text* last = Label(p, "LastScore", kMidX, 885, 400, 100, 90);
  home->LastScoreText = last;
  home->LastScoreRoller = last->gameObject()->AddComponent<NumberRoller>();
  home->LevelText = Label(p, "Level", kMidX, 790, 620, 56, 40);
  // Shifted 40 to the left to leave room for the task picture: on a canvas 720 wide the text ends
  // at 590 and the picture begins at 598 (640 - 42).
  home->TaskText = Label(p, "Task", kMidX - 40, 725, 540, 80, 30);
  home->ProgressText = Label(p, "Progress", kMidX, 660, 620, 50, 36);
  // Overlaps the Task text, which is centred at the same height of 725, so it starts hidden;
  // showing it calls for hiding the task.
  Text* done = Label(p, "AllDone", kMidX, 725, 620, 120, 40, "home.all_done");
  home->AllDone = done->gameObject();
  done->gameObject()->SetActive(false);
  Image* social = ButtonPlate(p, HomeScreen::kButtons[8], 640, 725, 84, 84, {0.95f, 0.75f, 0.2f, 1}, 0, "", 52);
  home->TaskPicture = social->gameObject();
  // Depends on the name ButtonPlate gives its text; renaming the child there has to be matched
  // here.
  home->TaskPictureSign = social->transform()->Find("Sign")->GetComponent<Text>();
  Image* play = ButtonPlate(p, HomeScreen::kButtons[0], kMidX, 540, 320, 140, {0.2f, 0.75f, 0.4f, 1}, 0, "", 64, "home.play");
  home->PlayButton = play->GetComponent<engine::ui::Button>();
  Image* video = ButtonPlate(p, HomeScreen::kButtons[7], kMidX, 400, 380, 90, {0.95f, 0.55f, 0.15f, 1}, 0, "", 36, "home.video");
  home->RewardedVideoButton = video->gameObject();
  video->gameObject()->SetActive(false);
  const engine::Color plate{0.15f, 0.2f, 0.35f, 0.85f};
  ButtonPlate(p, HomeScreen::kButtons[1], 100, 250, 110, 110, plate, 0, "\u263A", 64, "", "home.characters");
  ButtonPlate(p, HomeScreen::kButtons[2], 230, 250, 110, 110, plate, 0, "\u25D0", 64, "", "home.themes");
  ButtonPlate(p, HomeScreen::kButtons[3], 360, 250, 110, 110, plate, 0, "\u265B", 64, "", "home.leaderboard");
  ButtonPlate(p, HomeScreen::kButtons[4], 490, 250, 110, 110, plate, 0, "\u2605", 64, "", "home.achievements");
  ButtonPlate(p, HomeScreen::kButtons[5], 620, 250, 110, 110, plate, 0, "\u2302", 64, "", "home.web");
  // Each badge is centred 45 right of and 45 above its button's centre: 100 + 45 = 145 and 250 +
  // 45 = 295. With the button reaching 55 and the dot 22 from their centres, the dot sticks out by
  // 12.
  home->CharacterBadge = Badge(p, 145, 295, home->CharacterBadgeCount);
  home->ThemeBadge = Badge(p, 275, 295, home->ThemeBadgeCount);
  // Pages and popups are attached to ui, beside the home screen and not under its panel, so hiding
  // that panel does not hide them.
  home->CharacterPage = BuildPage<CharacterPage>(ui, "CharacterPage", "page.characters");
  home->ThemePage = BuildPage<ThemePage>(ui, "ThemePage", "page.themes");
  ButtonPlate(p, HomeScreen::kButtons[6], 650, 1215, 90, 90, plate, 0, "\u2699", 60);
  home->SettingsPopup = BuildSettings(ui);
  home->RewardedVideoPopup = BuildRewardedPopup(ui);
}

// A plain sprite behind everything the camera shows, in the theme's background colour.
void BuildBackground(UIRoot* root, Transform* camera) {
  GameObject* bg = GameObject::Create("Background", camera);
  // Local to the camera, so the sprite moves along with it and stays 20 units in front.
  bg->transform()->SetLocalPosition({0, 0, 20});
  // Just over the widest view (an orthographic size of 6.5 on the portrait screen).
  bg->transform()->SetLocalScale({8.5f, 14, 1});
  auto* r = bg->AddComponent<engine::SpriteRenderer>();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "Background";
  sprite->texture = std::make_shared<engine::Texture>();
  sprite->texture->width = sprite->texture->height = 4;
  // Four bytes of 255 for each of 16 pixels make an opaque white, so the renderer's colour shows
  // unchanged. At 4 pixels to a unit the sprite is 1 by 1 unscaled, and the scale above is its
  // size in units: 14 high against the 13 that an orthographic size of 6.5 takes in.
  sprite->texture->pixels.assign(4 * 4 * 4, 255);
  sprite->pixelsPerUnit = 4;
  r->sprite = sprite;
  // Close to the bottom of the 32-bit range, so sprites with ordinary orders are drawn in front.
  r->sortingOrder = -2000000000;
  // Starting from the camera's own background colour avoids a jump before UIRoot::ApplyThemeColour
  // tweens the sprite to the theme's.
  r->color = camera->GetComponent<engine::Camera>() ? camera->GetComponent<engine::Camera>()->backgroundColor
                                                     : engine::Color::white();
  root->Background = r;
}

}  // namespace

void BuildUi(UIRoot* root, Transform* camera) {
  // Registration has to come first, because BuildHud loads all three prefabs by these paths.
  engine::Resources::RegisterPrefab(kScorePopupPrefab, BuildScorePopup);
  engine::Resources::RegisterPrefab(kLeftMarkerPrefab, [] { return BuildMarker(false); });
  engine::Resources::RegisterPrefab(kRightMarkerPrefab, [] { return BuildMarker(true); });
  Transform* ui = root->transform();
  // The controller is added before its builder runs, here and for the other panels, because the
  // builder writes into the controller's fields.
  root->Hud = GameObject::Create("Hud", ui)->AddComponent<GameHud>();
  BuildHud(root->Hud, root);
  root->Home = GameObject::Create("Home", ui)->AddComponent<HomeScreen>();
  BuildHome(root->Home, ui);
  root->TaskComplete = GameObject::Create("TaskComplete", ui)->AddComponent<TaskCompletePanel>();
  BuildTaskComplete(root->TaskComplete);
  GameObject* tutorial = GameObject::Create("Tutorial", ui);
  root->Tutorial = tutorial->AddComponent<TutorialGuide>();
  BuildTutorial(root->Tutorial);
  // Without a camera root->Background stays unset, and UIRoot::ApplyThemeColour then returns
  // without doing anything.
  if (camera) BuildBackground(root, camera);
}

}  // namespace game
