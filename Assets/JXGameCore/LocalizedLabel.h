#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Text.h"

namespace jx {

// On a text element: shows the text of its key, in a font chosen by the device's language.
class LocalizedLabel : public engine::MonoBehaviour {
 public:
  static constexpr const char* kNoLabelWarning = "texts: a localized label has no text element";

  struct FontChoice {
    std::string language;  // the engine's name of a language, e.g. "Chinese"
    std::string font;      // a face name the text element takes; empty: not set
  };

  std::string key;
  std::vector<FontChoice> fonts;  // the last one matching the language wins

  void Start() override;
  // Picks the font, then (for a non-empty key) shows the key's text with the placeholder filled
  // and its backslash escapes turned into the characters they name.
  void Refresh(const std::string& newKey, std::string_view name = {}, std::string_view value = {});
  // The stored key's text with the placeholder filled; neither unescaped nor a font change.
  void SetParameter(std::string_view name, std::string_view value);

  engine::ui::Text* label() const { return label_; }

  // "\n", "\t", "\r", "\\", "\uXXXX" and the like become their characters; an escape that names
  // nothing stays as it is.
  static std::string Unescape(std::string_view text);
  // The same into `out`, in the room it has: a label's text is written where it stands. `text`
  // must not lie inside `out`.
  static void UnescapeInto(std::string_view text, std::string& out);
  // The engine's name of a language value ("English", "Chinese", ...).
  static std::string_view LanguageName(int language);

 private:
  engine::Ref<engine::ui::Text> label_;
};

}  // namespace jx
