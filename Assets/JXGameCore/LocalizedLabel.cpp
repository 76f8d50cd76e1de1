/*
 * Shows a key's text on a text element and picks the font by the device's language. Start finds
 * the text element and refreshes with the stored key; before that, Refresh and SetParameter only
 * log a warning. Refresh sets the font first, then looks the key up in the text table, fills the
 * placeholder if one is named and unescapes the result into the element. With no table singleton
 * the key itself is shown.
 */
#include "Assets/JXGameCore/LocalizedLabel.h"

#include <array>

#include "Assets/JXGameCore/LocalizedText.h"
#include "Assets/JXGameCore/PlatformProxy.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace jx {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes at most three bytes, enough for values up to 0xFFFF, which is all that four hex digits
// can give. 0x4E2D becomes E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The value of `digits` hex digits at s[at], or -1.
long HexAt(std::string_view s, size_t at, size_t digits) {
  // Checked before any digit is read, so an escape cut off by the end of the text gives -1 rather
  // than reading past it.
  if (at + digits > s.size()) return -1;
  long v = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(s[at + i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string LocalizedLabel::Unescape(std::string_view s) {
  std::string out;
  UnescapeInto(s, out);
  return out;
}

void LocalizedLabel::UnescapeInto(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is copied like any other character.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[i + 1];
    const char* simple = nullptr;
    switch (e) {
      case 'n': simple = "\n"; break;
      case 't': simple = "\t"; break;
      case 'r': simple = "\r"; break;
      case 'f': simple = "\f"; break;
      case 'v': simple = "\v"; break;
      case 'a': simple = "\a"; break;
      case 'e': simple = "\x1b"; break;
      default: break;
    }
    if (simple) {
      out += simple;
      ++i;
    } else if (e == 'u' || e == 'x') {
      const long v = HexAt(s, i + 2, e == 'u' ? 4 : 2);
      if (v < 0 || (v >= 0xD800 && v <= 0xDFFF)) {
        out += s[i];  // names nothing: kept as it stands
        continue;
      }
      AppendUtf8(out, static_cast<char32_t>(v));
      i += e == 'u' ? 5 : 3;
    } else if (!(e >= 'a' && e <= 'z') && !(e >= 'A' && e <= 'Z') && !(e >= '0' && e <= '9')) {
      out += e;  // an escaped sign stands for itself
      ++i;
    } else {
      out += s[i];  // an unknown letter escape stays as it is
    }
  }
}

// The position in the list is the engine's language number, so the order must not change: 10 is
// English, 41 ChineseTraditional. Numbers outside the list answer "Unknown".
std::string_view LocalizedLabel::LanguageName(int language) {
  static constexpr std::array<std::string_view, 43> kNames = {
      "Afrikaans", "Arabic",    "Basque",    "Belarusian", "Bulgarian",         "Catalan",
      "Chinese",   "Czech",     "Danish",    "Dutch",      "English",           "Estonian",
      "Faroese",   "Finnish",   "French",    "German",     "Greek",             "Hebrew",
      "Hungarian", "Icelandic", "Indonesian", "Italian",   "Japanese",          "Korean",
      "Latvian",   "Lithuanian", "Norwegian", "Polish",    "Portuguese",        "Romanian",
      "Russian",   "SerboCroatian", "Slovak", "Slovenian", "Spanish",           "Swedish",
      "Thai",      "Turkish",   "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional",
      "Unknown"};
  return language >= 0 && language < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(language)]
                                                                     : kNames.back();
}

void LocalizedLabel::Start() {
  label_ = GetComponent<engine::ui::Text>();
  Refresh(key);
}

void LocalizedLabel::Refresh(const std::string& newKey, std::string_view name, std::string_view value) {
  if (!label_) {
    engine::Debug::LogWarning(kNoLabelWarning);
    return;
  }
  int language = static_cast<int>(engine::Application::systemLanguage());
  // Simplified Chinese (40) is looked up as Chinese (6), so one font entry serves both.
  if (PlatformProxy::GetSystemLanguage() == static_cast<int>(engine::SystemLanguage::Chinese) ||
      PlatformProxy::GetSystemLanguage() == static_cast<int>(engine::SystemLanguage::ChineseSimplified))
    language = static_cast<int>(engine::SystemLanguage::Chinese);
  const std::string_view languageName = LanguageName(language);
  for (const FontChoice& choice : fonts)
    if (choice.language == languageName && !choice.font.empty()) label_->font = choice.font;
  // An empty key changes the font only and leaves the shown text and the stored key alone.
  if (newKey.empty()) return;
  key = newKey;
  // With a placeholder, unescaping comes after filling, so escapes inside the value are converted
  // too.
  LocalizedText* texts = LocalizedText::Instance();
  // Without a placeholder the stored text is shown as it stands, read in place.
  if (!texts) UnescapeInto(key, label_->text);
  else if (name.empty()) UnescapeInto(texts->Find(key), label_->text);
  else label_->text = Unescape(texts->Get(key, name, value));
}

// Starts again from the stored key's text, not from what is shown, so a count can go from 25 to 30
// although its placeholder is already gone from the screen. For the same reason, a call with
// another name brings the earlier placeholder back.
void LocalizedLabel::SetParameter(std::string_view name, std::string_view value) {
  if (!label_) {
    engine::Debug::LogWarning(kNoLabelWarning);
    return;
  }
  LocalizedText* texts = LocalizedText::Instance();
  label_->text = LocalizedText::Fill(texts ? texts->Get(key) : key, name, value);
}

}  // namespace jx
