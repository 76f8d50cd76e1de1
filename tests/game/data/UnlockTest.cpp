#include <vector>

#include "DataFixture.h"
#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/data/ThemeCatalog.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace game;

class UnlockTest : public testing_support::DataTest {
 protected:
  // Characters opening every few levels and themes every few characters, as the scene holds them.
  void SetUp() override {
    DataTest::SetUp();
    eng().LoadScene([] {
      engine::GameObject* go = engine::GameObject::Create("Catalog");
      auto* roster = go->AddComponent<CharacterRoster>();
      for (int step : {0, 3, 6}) roster->Entries.push_back({step, 0, 3});
      auto* themes = go->AddComponent<ThemeCatalog>();
      for (int step : {0, 2, 1}) themes->Entries.push_back({nullptr, step});
    });
  }
};

// A character opens once the levels behind the player reach its threshold (the sum of the
// steps so far); a theme once the unlocked characters do.
TEST_F(UnlockTest, CharactersOpenWithTheLevelAndThemesWithTheCharacters) {
  ASSERT_EQ(CharacterRoster::Instance()->Thresholds, (std::vector<int>{0, 3, 9}));
  ASSERT_EQ(ThemeCatalog::Instance()->Thresholds, (std::vector<int>{0, 2, 3}));
  struct Case {
    int level, characters, themes;
  };
  const Case cases[] = {{1, 1, 1}, {3, 1, 1}, {4, 2, 2}, {9, 2, 2}, {10, 3, 3}, {300, 3, 3}};
  for (const Case& c : cases) {
    LocalStats::Instance()->SetCurrentLevel(c.level);
    EXPECT_EQ(CharacterRoster::Instance()->CountUnlocked(), c.characters) << "level " << c.level;
    EXPECT_EQ(ThemeCatalog::Instance()->CountUnlocked(), c.themes) << "level " << c.level;
  }
}

}  // namespace
