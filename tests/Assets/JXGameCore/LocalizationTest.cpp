/*
 * Exercises localized texts from the table file, through the shared LocalizedText instance, to the
 * label that fills a Text component. Each test gets its own temporary assets folder with an
 * English table. The assets folder, the system language and the singletons are state shared by the
 * whole process, so the fixture sets them up and puts them back.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "Assets/JXGameCore/LocalizedLabel.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "Assets/JXGameCore/Singleton.h"
#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace {

using jx::LocalizedLabel;
using jx::LocalizedText;

class LocalizationTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    assets_ = testing_support::MakeTempFolder("texts");
    std::filesystem::create_directories(assets_ / "Texts");
    engine::Resources::SetAssetsFolder(assets_);
    // Written before a test first asks for the instance, which loads the default table as it
    // wakes. The doubled backslashes put a backslash and a letter into the file, not the control
    // character.
    Write("en", "[@greet] <<Hello {name}!>>\n[@lines] <<one\\ntwo \\t \\u0041 \\q>>\n");
  }
  void TearDown() override {
    // The folder setting is moved back before the temporary folder is deleted, so it does not go
    // on naming a folder that is gone.
    engine::Resources::SetAssetsFolder(TAPCLIMB_ASSETS_DIR);
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    jx::ResetSingletonsForTests();
    std::filesystem::remove_all(assets_);
    EngineTest::TearDown();
  }
  void Write(const std::string& language, const std::string& text) {
    std::ofstream(assets_ / "Texts" / (language + ".txt")) << text;
  }
  std::filesystem::path assets_;
};

TEST_F(LocalizationTest, TableFormatPairsKeysAndTextsInOrder) {
  // Text outside the markers is skipped and a single ">" does not end a text. A surplus text at
  // the end is dropped, whereas a surplus key fails the whole table, as the next test shows.
  auto t = LocalizedText::ParseText(
      "# a comment\n[@a] <<first>>  skipped words\n[@b.c] <<two\\nlines > one>>\n<<a text after the last key>>");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size(), 2u);
  EXPECT_EQ(t->at("a"), "first");
  EXPECT_EQ(t->at("b.c"), "two\nlines > one");
}

TEST_F(LocalizationTest, DamagedTablesFailWhole) {
  engine::Debug::ClearCaptured();
  EXPECT_EQ(LocalizedText::ParseText("[@a] <<1>> [@b] <<2>> [@c]"), nullptr) << "three keys, two texts";
  EXPECT_EQ(LocalizedText::ParseText("[@a] <<1>> [@a] <<2>>"), nullptr);
  EXPECT_TRUE(engine::Debug::Contains("twice"));
}

TEST_F(LocalizationTest, GetFillsOnePlaceholderAndAnswersUnknownKeysWithTheKey) {
  LocalizedText* texts = LocalizedText::Instance();  // wakes with the default table
  EXPECT_EQ(texts->get_LoadedLanguage(), LocalizedText::kDefaultLanguage);
  EXPECT_EQ(texts->Get("greet", "name", "Ann"), "Hello Ann!");
  EXPECT_EQ(texts->Get("greet", "name"), "Hello !") << "no value: the placeholder goes";
  EXPECT_EQ(texts->Get("greet", "other", "x"), "Hello {name}!");
  EXPECT_EQ(texts->Get("greet"), "Hello {name}!");
  EXPECT_EQ(texts->Get("missing"), "missing");
}

TEST_F(LocalizationTest, LoadRefusesNamesThatLeaveTheTextsFolderAndReportsAFailedParse) {
  LocalizedText* texts = LocalizedText::Instance();
  Write("zz", "[@greet] <<Hi>> [@greet] <<again>>");
  for (const char* bad : {"../settings", "en/../en", "", "/etc/passwd", "en.txt", "zh Hans"}) {
    EXPECT_FALSE(texts->Load(bad)) << bad;
    // A refused name leaves the loaded table alone, so the greeting still resolves.
    EXPECT_EQ(texts->Get("greet", "name", "B"), "Hello B!") << "the table in force stays: " << bad;
  }
  EXPECT_FALSE(texts->Load("zz")) << "a table that does not parse is a failure";
  // Unlike a refused name, a table that was found but failed to parse leaves no table at all, and
  // Get then answers with the key until another load succeeds.
  EXPECT_EQ(texts->get_Table(), nullptr);
  EXPECT_EQ(texts->Get("greet"), "greet");
  EXPECT_FALSE(texts->Load("fr")) << "no such table";
  EXPECT_TRUE(texts->Load("en"));
  EXPECT_TRUE(LocalizedText::IsLanguageName("zh-Hans"));
}

TEST_F(LocalizationTest, LabelUnescapesAndPicksTheLastMatchingFont) {
  // ChineseSimplified matches the font entries named "Chinese", and the later of the two wins. The
  // text still comes from the English table, the one that is loaded.
  engine::Application::OverrideSystemLanguage(engine::SystemLanguage::ChineseSimplified);
  engine::GameObject* go = engine::GameObject::Create("Label");
  auto* text = go->AddComponent<engine::ui::Text>();
  auto* label = go->AddComponent<LocalizedLabel>();
  label->key = "lines";
  label->fonts = {{"Chinese", "First"}, {"English", "Latin"}, {"Chinese", "Second"}};
  // The label fills its Text during this frame, after key and fonts have been set.
  Frames(1);
  EXPECT_EQ(text->font, "Second");
  EXPECT_EQ(text->text, "one\ntwo \t A \\q") << "an escape that names nothing stays as it is";
  label->SetParameter("x", "y");
  // The line break is real even here because parsing the table already converts \n; the other
  // escapes are left to the label's first fill.
  EXPECT_EQ(text->text, "one\ntwo \\t \\u0041 \\q") << "SetParameter does not unescape";
  label->key = "greet";
  label->SetParameter("name", "Bo");
  EXPECT_EQ(text->text, "Hello Bo!");
}

TEST_F(LocalizationTest, LabelWithoutATextWarns) {
  engine::Debug::ClearCaptured();
  engine::GameObject::Create("Bare")->AddComponent<LocalizedLabel>()->key = "greet";
  Frames(1);
  EXPECT_TRUE(engine::Debug::Contains(LocalizedLabel::kNoLabelWarning));
}

}  // namespace
