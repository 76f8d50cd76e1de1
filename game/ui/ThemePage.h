/*
 * Gives the theme strip its names, text keys and spacing; paging, dragging and confirming come
 * from SelectionPage.
 */
#pragma once
#include "game/ui/SelectionPage.h"

namespace game {

// The themes of the catalogue; one unlocks with each few characters unlocked.
class ThemePage : public SelectionPage {
 public:
  static constexpr const char* kItemPrefix = "Theme";
  // The strip index follows, so theme.name.0 names random and theme.name.1 the first theme.
  static constexpr const char* kNameKeyPrefix = "theme.name.";
  static constexpr const char* kLockKey = "theme.locked";

  // Must be set before the first show builds the strip; items then stand 355 units apart.
  void Awake() override { Spacing = 3.55f; }

 protected:
  int CatalogueSize() const override;
  bool IsLocked(int k) const override;
  int Threshold(int k) const override;
  void Dress(engine::ui::Image* image, int item) const override;
  std::string ItemPrefix() const override { return kItemPrefix; }
  std::string NameKeyPrefix() const override { return kNameKeyPrefix; }
  std::string LockKey() const override { return kLockKey; }
  int StoredChoice() const override;
  void StoreChoiceAndApply(int choice) override;
  void MarkSeen() override;
  // The base page therefore marks themes as seen after building or refreshing the strip.
  bool SeenFirst() const override { return false; }
};

}  // namespace game
