#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The server channel's JSON codec. It reads objects into Maps (a repeated name keeps the last
// value, in the first one's place), arrays into Lists, numbers into doubles, and it is lenient:
// commas between members may be missing or repeated, keywords match as prefixes, and what follows
// the first value is ignored. Any failure fails the whole decode. It writes the AMF values too
// (an AmfObject as an object without its class name, an Amf3Array as its dense part), with no
// white space, every character outside 32..126 as a \u escape, and numbers in the general format.
class ServerJson {
 public:
  // Null when the decode fails (success then false), except that a top-level string with a bad
  // \u escape gives the empty text.
  static Value Decode(std::string_view text, bool& success);
  static Value Decode(std::string_view text);
  // Nothing when the value holds something that cannot be written (or nests too deep); a
  // character raises a conversion error.
  static std::optional<std::string> Encode(const Value& value);
};

}  // namespace jx
