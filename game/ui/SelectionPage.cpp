/*
 * Lays the items out once as children of Container and then moves Container, not the items, to
 * bring one to the centre. CurrentIndex counts along the strip with random at 0, so catalogue item
 * k sits at k + 1 and a choice is stored as CurrentIndex - 1. The paging buttons change the index
 * by one and dragging picks the nearest item; both then go through MoveToCurrent, which slides the
 * strip and refreshes the name and lock view. Distances are measured from StartPosition, so
 * BuildItems must run before any of this.
 */
#include "game/ui/SelectionPage.h"

#include <cmath>
#include <unordered_map>

#include "Assets/JXGameCore/GameServiceSdk.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Input.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {
constexpr float kUnit = 100;          // canvas units of one spacing step
constexpr float kNearest = 100 * kUnit;  // an item within this of the centre can be the current one
constexpr float kScaleMax = 1.35f, kScaleMin = 0.8f, kScaleRange = 115;
std::string Text(const std::string& key) {
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  return texts ? texts->Get(key) : key;
}
}  // namespace

void SelectionPage::OnShow() {
  if (Panel) Panel->SetActive(true);
  if (SeenFirst()) MarkSeen();
  if (Built) {
    // Items are tinted only when built, so on a later show those unlocked meanwhile lose their
    // tint here. Random is not in ItemObjects and keeps its own colour.
    for (int k = 0; k < static_cast<int>(ItemObjects.size()); ++k)
      if (ItemObjects[static_cast<size_t>(k)] && !IsLocked(k))
        if (auto* image = ItemObjects[static_cast<size_t>(k)]->GetComponent<engine::ui::Image>()) image->color = {1, 1, 1, 1};
    UpdateItemView();
  } else {
    BuildItems();
    Built = true;
  }
  if (!SeenFirst()) MarkSeen();
}

void SelectionPage::OnHide() {
  Dragging = false;
  if (Panel) Panel->SetActive(false);
}

void SelectionPage::BuildItems() {
  ItemCount = CatalogueSize();
  ItemOffsets.clear();
  ItemObjects.clear();
  auto make = [&](const std::string& name, int item) {
    engine::GameObject* go = engine::GameObject::Create(name, Container);
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalPosition({static_cast<float>(item) * Spacing * kUnit, 0, 0});
    auto* image = go->AddComponent<engine::ui::Image>();
    image->raycastTarget = false;
    Dress(image, item);
    // Runs after Dress so that the children Dress adds are raised one step above their item's own
    // image.
    for (auto* g : go->GetComponentsInChildren<engine::ui::Graphic>(true))
      g->sortingOrder = ItemSortingOrder + (g == image ? 0 : 1);
    return go;
  };
  engine::GameObject* random = make(kRandomItemName, 0);
  const float x0 = random->transform()->position().x;
  ItemOffsets.push_back({0, random->transform()->position().y, random->transform()->position().z});
  for (int k = 0; k < ItemCount; ++k) {
    engine::GameObject* go = make(ItemPrefix() + std::to_string(k), k + 1);
    if (IsLocked(k)) go->GetComponent<engine::ui::Image>()->color = LockedTint;
    const engine::Vector3 p = go->transform()->position();
    ItemOffsets.push_back({p.x - x0, p.y, p.z});
    ItemObjects.push_back(go);
  }
  const int stored = StoredChoice();
  // A stored 2 becomes index 3 and -1 becomes 0, random; a choice past the end of the catalogue
  // falls back to the last item.
  CurrentIndex = stored >= -1 ? std::min(stored + 1, ItemCount) : 0;
  // Must be read before the first move, since every later target is computed from this resting
  // place.
  StartPosition = Container->position();
  MoveToCurrent();
}

void SelectionPage::MoveToCurrent() {
  if (!Container || ItemOffsets.empty()) return;
  const float target = StartPosition.x - ItemOffsets[static_cast<size_t>(CurrentIndex)].x;
  if (NameLabel) NameLabel->text = Text(NameKeyPrefix() + std::to_string(CurrentIndex));
  UpdateItemView();
  // Stops a slide still running, so that two quick presses do not pull the strip towards two
  // targets.
  tween::Kill(Container.get());
  const engine::Vector3 p = Container->position();
  auto move = tween::DOMove(Container, {target, p.y, p.z}, 0.185f);
  if (Rescales()) {
    engine::Ref<SelectionPage> self(this);
    move.SetEase(tween::Ease::OutQuad).OnComplete([self] {
      if (self) self->RefreshNearest();
    });
  }
}

void SelectionPage::UpdateItemView() {
  // Index 0 is random, which has no lock; the others are shifted by one to reach their catalogue
  // number.
  const bool locked = CurrentIndex > 0 && IsLocked(CurrentIndex - 1);
  if (LockNotice) LockNotice->SetActive(locked);
  if (locked && LockText) {
    jx::LocalizedText* texts = jx::LocalizedText::Instance();
    const std::string value = kLockPrefix + std::to_string(Threshold(CurrentIndex - 1)) + kLockSuffix;
    LockText->text = texts ? texts->Get(LockKey(), kLockPlaceholder, value) : LockKey();
  }
  if (ConfirmImage) ConfirmImage->color = ConfirmColours[locked ? 1 : 0];
  if (ConfirmButton) ConfirmButton->interactable = !locked;
}

// Returns a child's place in Container as the item index, which holds because BuildItems creates
// random first and the items in order. On a tie the earlier item wins, and 0 comes back when
// nothing is within range.
int SelectionPage::FindNearestIndex() const {
  int best = 0;
  float bestDistance = kNearest;
  if (!Container) return 0;
  const auto& kids = Container->children();
  for (size_t i = 0; i < kids.size(); ++i) {
    const float d = std::fabs(kids[i]->position().x - StartPosition.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void SelectionPage::ScaleItems() {
  if (!Container) return;
  for (engine::Transform* c : Container->children()) {
    const float d = std::fabs(c->position().x - StartPosition.x);
    // At the centre the scale is 1.35, at 57.5 units 1.075, and from 115 units on it stays at 0.8.
    const float s = std::max(kScaleMax - d * (kScaleMax - kScaleMin) / kScaleRange, kScaleMin);
    c->SetLocalScale({s, s, 1});
  }
}

// Changes the index without touching the name or lock view; during a drag those wait for the
// MoveToCurrent in EndDrag.
void SelectionPage::RefreshNearest() {
  ScaleItems();
  set_CurrentIndex(FindNearestIndex());
}

void SelectionPage::Previous() {
  CurrentIndex = CurrentIndex < 1 ? 0 : std::min(CurrentIndex - 1, ItemCount);
  MoveToCurrent();
}

void SelectionPage::Next() {
  // The last index is ItemCount itself, because random takes 0: with five items the strip runs
  // from 0 to 5.
  CurrentIndex = CurrentIndex < -1 ? 0 : std::min(CurrentIndex + 1, ItemCount);
  MoveToCurrent();
}

void SelectionPage::BeginDrag(float x) {
  Dragging = true;
  PressX = LastX = x;
}

void SelectionPage::Drag(float x) {
  // Without a BeginDrag there is nothing to follow, so a hold whose press fell on a button moves
  // nothing.
  if (!Dragging || !Container) return;
  if (Rescales()) RefreshNearest();
  float dx = x - LastX;
  // Pulling past either end moves the strip at half speed.
  if ((CurrentIndex == 0 && dx > 0) || (dx < 0 && CurrentIndex == Container->childCount() - 1)) dx *= 0.5f;
  LastX = x;
  const engine::Vector3 p = Container->position();
  Container->SetPosition({p.x + dx, p.y, p.z});
}

void SelectionPage::EndDrag() {
  if (Rescales()) RefreshNearest();
  set_CurrentIndex(FindNearestIndex());
  MoveToCurrent();
  Dragging = false;
}

void SelectionPage::Update() {
  if (!Panel || !Panel->activeInHierarchy()) return;
  const engine::Vector2 pointer = engine::Input::mousePosition();
  // A press on one of the page's buttons is a click, not a drag.
  const bool onButton = engine::ui::EventSystem::ButtonAt(pointer) != nullptr;
  if (engine::Input::GetMouseButtonDown(0)) {
    if (!onButton) BeginDrag(pointer.x);
  } else if (engine::Input::GetMouseButton(0)) {
    if (!onButton) Drag(pointer.x);
  } else if (engine::Input::GetMouseButtonUp(0)) {
    if (!onButton && Dragging) EndDrag();
  }
}

void SelectionPage::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  static const std::unordered_map<std::string, int> kActions = {
      {kConfirmButton, 0}, {kPreviousButton, 1}, {kNextButton, 2}, {kCloseButton, 3}};
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  switch (it->second) {
    case 0:
      Hide();
      // Confirming the choice already stored skips the store and apply but is still tracked.
      if (CurrentIndex != StoredChoice() + 1) StoreChoiceAndApply(CurrentIndex - 1);
      // Counts from random as 0, so the tracked number is one above the one BuildItems puts in the
      // item's object name.
      jx::GameServiceSdk::TrackEvent(kSelectionCategory, ItemPrefix() + std::to_string(CurrentIndex), "");
      break;
    case 1: Previous(); break;
    case 2: Next(); break;
    default: Hide(); break;
  }
}

}  // namespace game
