#pragma once
#include <memory>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Sprite.h"

namespace game {

struct ThemeEntry {
  std::shared_ptr<engine::Sprite> Picture;
  int CharactersStep = 0;
};

// The theme list and how many unlocked characters open each theme.
class ThemeCatalog : public engine::MonoBehaviour {
 public:
  // Set when the component wakes; null before that and once it is destroyed.
  static ThemeCatalog* Instance() { return instance_; }
  std::vector<ThemeEntry> Entries;
  std::vector<int> Thresholds;

  void Awake() override;
  int CountUnlocked() const;

 private:
  static inline engine::Ref<ThemeCatalog> instance_;
};

}  // namespace game
