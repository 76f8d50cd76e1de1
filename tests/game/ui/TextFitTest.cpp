// Every text of both tables, drawn with the real fonts into the box of the label that shows it,
// fits: no text is cut or runs out of its panel.
#include "GameSceneFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Assets/JXGameCore/LocalizedLabel.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "game/ui/GameUtil.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ThemePage.h"
#include "game/ui/PausePopup.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/ui/TutorialGuide.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/sdl/TextCache.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

// One place a text can appear. The name serves the failure messages only, and the label is a
// borrowed pointer that stays null when the object has no Text; the test asserts on it before use.
struct Box {
  std::string where;
  const engine::ui::Text* label;
};

class TextFitTest : public GameSceneTest {
 protected:
  // The boxes a key's text may be shown in: the labels that carry it, and for the texts the code
  // puts in, the labels it puts them in.
  std::map<std::string, std::vector<Box>> Boxes() {
    // Built in two passes: first the labels in the scene that carry a key themselves, then the
    // texts that code writes into labels, matched by key or key prefix. The second pass reads the
    // loaded table, so a language must be loaded first. A key may collect several boxes.
    std::map<std::string, std::vector<Box>> out;
    engine::Engine::Current().ForEachObject([&](const engine::GameObject& go) {
      if (auto* l = go.GetComponent<jx::LocalizedLabel>(); l && !l->key.empty())
        out[l->key].push_back({go.name(), go.GetComponent<engine::ui::Text>()});
    });
    GameHud* hud = GameHud::Instance();
    TutorialGuide* guide = TutorialGuide::Instance();
    UIRoot* ui = UIRoot::Instance();
    auto* pause = dynamic_cast<PausePopup*>(hud->PausePopup.get());
    for (const auto& [key, text] : *jx::LocalizedText::Instance()->get_Table()) {
      // rfind with position 0 matches only at the start of the key, which makes it a prefix test.
      if (key.rfind(GameUtil::kTaskKeyPrefix, 0) == 0) {
        out[key].push_back({"HUD task", hud->TaskText});
        out[key].push_back({"pause task", pause->TaskText});
        out[key].push_back({"home task", ui->Home->TaskText});
        out[key].push_back({"task-complete task", ui->TaskComplete->TaskText});
      }
      // "tutorial.tap" is not written into the guide's text, so it must be found through a label
      // that carries it.
      if (key.rfind("tutorial.", 0) == 0 && key != "tutorial.tap") out[key].push_back({"guide", guide->GuideText});
      if (key.rfind("hud.tip.", 0) == 0) out[key].push_back({"special tip", hud->SpecialTip});
      auto* characters = static_cast<SelectionPage*>(ui->Home->CharacterPage.get());
      auto* themes = static_cast<SelectionPage*>(ui->Home->ThemePage.get());
      if (key.rfind(CharacterPage::kNameKeyPrefix, 0) == 0) out[key].push_back({"character name", characters->NameLabel});
      if (key.rfind(ThemePage::kNameKeyPrefix, 0) == 0) out[key].push_back({"theme name", themes->NameLabel});
      if (key == CharacterPage::kLockKey) out[key].push_back({"character lock", characters->LockText});
      if (key == ThemePage::kLockKey) out[key].push_back({"theme lock", themes->LockText});
    }
    // These keys are added whether or not the table has them. If it lacks one, the check at the
    // end of the test reports it.
    out[GameHud::kLevelKey].push_back({"HUD level", hud->LevelText});
    out[GameHud::kLevelKey].push_back({"home level", ui->Home->LevelText});
    out[HomeScreen::kBestKey].push_back({"home best", ui->Home->BestText});
    return out;
  }
  // The text as shown: task descriptions with the largest target the level table gives them.
  static std::string Shown(const std::string& key) {
    if (key.rfind(GameUtil::kTaskKeyPrefix, 0) == 0) {
      // What follows the prefix must be a number, as std::stoi throws otherwise.
      const int id = std::stoi(key.substr(std::string(GameUtil::kTaskKeyPrefix).size()));
      // Starts at 1, so a task without a row in the level table is still formatted. With rows of 5
      // and 30 for the same id the result is 30, the longest number to fit.
      int target = 1;
      for (const auto& row : TaskProgress::TaskTable())
        if (row[0] == id) target = std::max(target, row[1]);
      return GameUtil::FormatTaskText(id, target);
    }
    // A lock text is measured with a three-digit level in place of its placeholder.
    if (key == CharacterPage::kLockKey || key == ThemePage::kLockKey)
      return jx::LocalizedText::Instance()->Get(key, SelectionPage::kLockPlaceholder, "299");
    if (key == HomeScreen::kBestKey) return jx::LocalizedText::Instance()->Get(key) + HomeScreen::kLabelSeparator + "99999";
    // The label shows a level and a fraction of it, so three digits are used on both sides of the
    // separator.
    if (key == GameHud::kLevelKey)
      return jx::LocalizedText::Instance()->Get(key) + GameHud::kLevelSeparator + "300" + GameHud::kFractionSeparator + "300";
    return jx::LocalizedLabel::Unescape(jx::LocalizedText::Instance()->Get(key));
  }
};

TEST_F(TextFitTest, EveryTextOfBothTablesFitsItsLabel) {
  engine::sdl::FontLibrary fonts;
  // The skip ends the test here, since without a font there is nothing to measure.
  if (!fonts.HasAnyFont()) GTEST_SKIP() << "no fonts installed (fonts-dejavu-core, fonts-wqy-microhei)";
  engine::sdl::SoftwareCanvas canvas(kCanvasWidth, kCanvasHeight);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  // Declared after the fonts and the canvas it refers to, so it is destroyed before them.
  engine::sdl::TextCache cache(canvas.renderer(), fonts);
  for (const char* language : {jx::LocalizedText::kDefaultLanguage, jx::LocalizedText::kChineseLanguage}) {
    // Must come before Boxes() and Shown(), which both read the table loaded last.
    ASSERT_TRUE(jx::LocalizedText::Instance()->Load(language));
    const bool chinese = std::string(language) == jx::LocalizedText::kChineseLanguage;
    const auto boxes = Boxes();
    int measured = 0;
    for (const auto& [key, text] : *jx::LocalizedText::Instance()->get_Table()) {
      if (key.rfind(GameUtil::kUnitKeyPrefix, 0) == 0) continue;  // part of the task texts
      // A key without a box ends the test, so a new text needs either a label that carries it or a
      // branch in Boxes().
      auto it = boxes.find(key);
      ASSERT_TRUE(it != boxes.end()) << "no label shows \"" << key << "\"";
      const std::string shown = Shown(key);
      // The same text is measured once for each of its labels, because their sizes, font sizes and
      // faces can differ.
      for (const Box& box : it->second) {
        ASSERT_NE(box.label, nullptr) << box.where;
        const engine::ui::Text& label = *box.label;
        // The face the label takes on such a system (see LocalizedLabel).
        std::string face;
        // Only the Chinese table switches the face. Without a "Chinese" entry on the label the
        // face stays empty, and with several the last one wins.
        if (auto* l = label.GetComponent<jx::LocalizedLabel>(); l && chinese)
          for (const auto& f : l->fonts)
            if (f.language == "Chinese") face = f.font;
        // The label's width is both the wrap width and the limit, so the width check catches what
        // wrapping cannot shorten, while too many lines show up in the height check. The cast
        // drops a fraction, which makes the limit slightly stricter.
        const int wrap = static_cast<int>(label.size.x);
        const auto* e = cache.Get(shown, label.fontSize, wrap, engine::sdl::TextCache::Align::Center, face);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_LE(e->width, wrap) << language << " \"" << key << "\" is wider than " << box.where << ": " << shown;
        EXPECT_LE(e->height, static_cast<int>(label.size.y))
            << language << " \"" << key << "\" is taller than " << box.where << " (" << e->height << " > "
            << label.size.y << "): " << shown;
        // Counts pairs of text and box, not keys.
        ++measured;
      }
    }
    // Guards against a pass with hardly anything measured, as an almost empty table would give.
    EXPECT_GT(measured, 60) << language;
    // The other direction: a key that a label asks for must exist in this language's table.
    for (const auto& [key, where] : boxes)
      EXPECT_TRUE(jx::LocalizedText::Instance()->get_Table()->count(key)) << language << " lacks \"" << key << "\"";
  }
}

}  // namespace
