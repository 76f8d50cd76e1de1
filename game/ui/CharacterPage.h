/*
 * Declares the character version of the selection page, whose overrides answer the base page's
 * questions about catalogue, locks, pictures and the stored choice.
 */
#pragma once
#include "game/ui/SelectionPage.h"

namespace game {

// The characters of the roster; one unlocks with each few levels completed.
class CharacterPage : public SelectionPage {
 public:
  static constexpr const char* kItemPrefix = "Character";
  static constexpr const char* kNameKeyPrefix = "character.name.";
  static constexpr const char* kLockKey = "character.locked";

  void Awake() override;

 protected:
  int CatalogueSize() const override;
  bool IsLocked(int k) const override;
  // k indexes the roster's thresholds from 0, whereas the item given to Dress has the random pick
  // at 0 and the first model at 1.
  int Threshold(int k) const override;
  void Dress(engine::ui::Image* image, int item) const override;
  std::string ItemPrefix() const override { return kItemPrefix; }
  std::string NameKeyPrefix() const override { return kNameKeyPrefix; }
  std::string LockKey() const override { return kLockKey; }
  int StoredChoice() const override;
  void StoreChoiceAndApply(int choice) override;
  void MarkSeen() override;
  bool SeenFirst() const override { return true; }
  bool Rescales() const override { return true; }
};

}  // namespace game
