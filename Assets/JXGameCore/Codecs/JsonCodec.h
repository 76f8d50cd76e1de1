#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The framework's general JSON utility. It reads objects into HashTables and arrays into
// ArrayLists; a nested object, array or string that fails reads as null and parsing goes on, so
// only a text whose first token cannot start a value fails (error index 0). A \u escape is kept as
// written (backslash, u, the four characters). A number that does not parse raises a format (or
// overflow) error out of Decode. The last decode's error index and text are kept process-wide.
class JsonCodec {
 public:
  static Value Decode(std::string_view text);
  static std::optional<std::string> Encode(const Value& value);
  // The decoded value when it is an ArrayList (HashTable), else null.
  static Value DecodeArray(std::string_view text);
  static Value DecodeObject(std::string_view text);

  static bool LastDecodeSuccessful();
  static int GetLastErrorIndex();
  // Up to 5 characters before the error index and 15 after it; empty after a successful decode.
  static std::string GetLastErrorSnippet();

  // Writes a HashTable or an ArrayList; anything else (or a part that cannot be written) reports
  // failure and leaves the builder as it was.
  static bool WriteObjectOrArray(const Value& value, std::string& builder);
};

}  // namespace jx
