#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

// A strip of catalogue items paged with Previous and Next or by dragging, snapping to the item
// nearest the centre; item 0 is "random". A locked item shows its unlock notice and cannot be
// confirmed. Positions are canvas units; the character and theme pages say what the items are.
class SelectionPage : public jx::UIPanel {
 public:
  static constexpr const char* kConfirmButton = "Confirm";
  static constexpr const char* kPreviousButton = "Previous";
  static constexpr const char* kNextButton = "Next";
  static constexpr const char* kCloseButton = "Close";
  static constexpr const char* kRandomItemName = "Random";
  static constexpr const char* kLockPlaceholder = "need";
  static constexpr const char* kLockPrefix = "";
  static constexpr const char* kLockSuffix = "";
  static constexpr const char* kSelectionCategory = "select";

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Transform> Container;
  engine::Ref<engine::ui::Text> NameLabel;
  engine::Ref<engine::GameObject> LockNotice;
  engine::Ref<engine::ui::Text> LockText;
  engine::Ref<engine::ui::Image> ConfirmImage;
  engine::Ref<engine::ui::Button> ConfirmButton;
  engine::Color ConfirmColours[2] = {{0.2f, 0.75f, 0.4f, 1}, {0.45f, 0.45f, 0.5f, 1}};
  engine::Color LockedTint{0.25f, 0.25f, 0.3f, 1};
  float Spacing = 1;  // items stand Spacing × 100 units apart
  int ItemSortingOrder = 0;  // items draw over the page's backing
  bool Built = false;
  bool Dragging = false;
  float PressX = 0, LastX = 0;
  int ItemCount = 0;
  int CurrentIndex = 0;
  engine::Vector3 StartPosition;
  std::vector<engine::Vector3> ItemOffsets;
  std::vector<engine::Ref<engine::GameObject>> ItemObjects;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void Update() override;

  void set_CurrentIndex(int v) { CurrentIndex = v < 0 ? 0 : std::min(v, ItemCount); }
  void Previous();
  void Next();
  void BeginDrag(float x);
  void Drag(float x);
  void EndDrag();
  void BuildItems();
  void MoveToCurrent();
  void UpdateItemView();
  int FindNearestIndex() const;

 protected:
  virtual int CatalogueSize() const = 0;
  virtual bool IsLocked(int k) const = 0;
  virtual int Threshold(int k) const = 0;
  virtual void Dress(engine::ui::Image* image, int item) const = 0;  // item 0 is random
  virtual std::string ItemPrefix() const = 0;
  virtual std::string NameKeyPrefix() const = 0;
  virtual std::string LockKey() const = 0;
  virtual int StoredChoice() const = 0;
  virtual void StoreChoiceAndApply(int choice) = 0;
  virtual void MarkSeen() = 0;
  virtual bool SeenFirst() const = 0;
  // The character page rescales by distance and re-picks the current item while dragging.
  virtual bool Rescales() const { return false; }
  void ScaleItems();
  void RefreshNearest();
};

}  // namespace game
