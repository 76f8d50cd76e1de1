#include "Assets/JXGameCore/LocalizedText.h"

// GCC 12 warns of uninitialised members inside its own <regex> when optimising with the
// sanitizers: a known false alarm of the library's code, not of ours.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace jx {
namespace {

// The table format. Each entry is a key in "[@" ... "]" followed by its text in "<<" ... ">>":
//
//   # comment lines and anything else between entries are skipped
//   [@hud.level] <<Level>>
//   [@tutorial.step1] <<Tap the left button\nwhen the monster is blue>>
//
// Keys and texts are matched separately over the whole file and paired in order, so a text
// must hold neither "[@" nor ">>", and a comment neither of the two patterns. "\n" in a text is
// a line break.
const char* const kKeyPattern = R"(\[@[A-Za-z0-9_.\-]+\])";
const char* const kValuePattern = R"(<<(?:[^>]|>(?!>))*>>)";
const char* const kKeyOpen = "[@";
const char* const kKeyClose = "]";
const char* const kValueOpen = "<<";
const char* const kValueClose = ">>";

void RemoveAll(std::string& s, std::string_view what) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

void LocalizedText::Awake() { LoadDefault(); }

bool LocalizedText::LoadDefault() { return Load(kDefaultLanguage); }

bool LocalizedText::IsLanguageName(std::string_view language) {
  static const std::regex pattern(R"([A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*)");
  return std::regex_match(language.begin(), language.end(), pattern);
}

bool LocalizedText::Load(const std::string& language) {
  if (!IsLanguageName(language)) {
    engine::Debug::LogWarning("texts: not a language name: \"" + language + "\"; the table in use stays");
    return false;
  }
  requested_ = language;
  loaded_ = language;
  table_ = Parse(language);
  return table_ != nullptr;
}

std::shared_ptr<const LocalizedText::Table> LocalizedText::Parse(const std::string& language) {
  auto asset = engine::Resources::LoadText(kResourcePrefix + language);
  if (!asset) {
    engine::Debug::LogError("texts: no table for language \"" + language + "\"");
    return nullptr;
  }
  return ParseText(asset->text);
}

std::shared_ptr<const LocalizedText::Table> LocalizedText::ParseText(std::string_view text) {
  try {
    static const std::regex keyPattern(kKeyPattern), valuePattern(kValuePattern);
    auto table = std::make_shared<Table>();
    using It = std::regex_iterator<std::string_view::const_iterator>;
    It values(text.begin(), text.end(), valuePattern), end;
    for (It keys(text.begin(), text.end(), keyPattern); keys != end; ++keys, ++values) {
      if (values == end) throw std::runtime_error("more keys than texts");
      std::string key = keys->str(), value = values->str();
      RemoveAll(key, kKeyOpen);
      RemoveAll(key, kKeyClose);
      RemoveAll(value, kValueOpen);
      RemoveAll(value, kValueClose);
      ReplaceAll(value, "\\n", "\n");
      if (table->count(key)) {
        engine::Debug::Log("texts: " + key);
        throw std::runtime_error("the key \"" + key + "\" is there twice");
      }
      table->emplace(std::move(key), std::move(value));
    }
    return table;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("texts: the table cannot be read: ") + e.what());
    return nullptr;
  }
}

std::string LocalizedText::Fill(std::string text, std::string_view name, std::string_view value) {
  if (name.empty()) return text;
  ReplaceAll(text, std::string(kPlaceholderOpen) + std::string(name) + kPlaceholderClose, value);
  return text;
}

std::string_view LocalizedText::Find(std::string_view key) const {
  if (!table_) return key;
  auto it = table_->find(key);
  return it == table_->end() ? key : std::string_view(it->second);
}

std::string LocalizedText::Get(std::string_view key, std::string_view name, std::string_view value) const {
  if (!table_) return std::string(key);
  auto it = table_->find(key);
  if (it == table_->end()) return std::string(key);
  return Fill(it->second, name, value);
}

}  // namespace jx
