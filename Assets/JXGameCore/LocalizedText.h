#pragma once
// The text table of one language, and the text of a key with one named placeholder filled in.
//
//   jx::LocalizedText::Instance()->Get("hud.level");                       // "Level"
//   jx::LocalizedText::Instance()->Get("task.1010", "count", "25");        // "Defeat 25 monsters"
//
// A key the table lacks, or any key while no table is loaded (none yet, or the last one failed
// to parse), answers with the key itself, so a missing text shows where it is missing.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Singleton.h"

namespace jx {

class LocalizedText : public Singleton<LocalizedText> {
 public:
  using Table = std::map<std::string, std::string, std::less<>>;

  // Tables are text assets: this prefix, then the language name.
  static constexpr const char* kResourcePrefix = "Texts/";
  static constexpr const char* kDefaultLanguage = "en";
  static constexpr const char* kChineseLanguage = "zh-Hans";
  // A placeholder is "{" name "}".
  static constexpr const char* kPlaceholderOpen = "{";
  static constexpr const char* kPlaceholderClose = "}";

  void Awake() override;
  bool LoadDefault();
  // False, changing nothing, for a name that could reach outside the texts folder. Otherwise the
  // name is kept and its table parsed; false when that failed (the table is then null).
  bool Load(const std::string& language);
  // The table of a language, or null (with a log line saying why).
  static std::shared_ptr<const Table> Parse(const std::string& language);
  // Parses a table's text; null (with a log line) when it is damaged.
  static std::shared_ptr<const Table> ParseText(std::string_view text);
  // Names of the form "en" or "zh-Hans": letters, then dash-separated letters and digits.
  static bool IsLanguageName(std::string_view language);

  std::string Get(std::string_view key, std::string_view name = {}, std::string_view value = {}) const;
  // The text of a key as the table holds it, no placeholder filled, and the key itself where Get
  // answers with it; a view into the table (or the key), so that it copies nothing.
  std::string_view Find(std::string_view key) const;
  // Every "{name}" of text replaced by value; an empty name leaves text as it is.
  static std::string Fill(std::string text, std::string_view name, std::string_view value);

  const std::string& requestedLanguage() const { return requested_; }
  const std::string& get_LoadedLanguage() const { return loaded_; }
  const std::shared_ptr<const Table>& get_Table() const { return table_; }

 private:
  std::string requested_;
  std::string loaded_;
  std::shared_ptr<const Table> table_;
};

}  // namespace jx
