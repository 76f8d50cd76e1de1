#pragma once
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The JSON text writer of both codecs: no white space, every character outside 32..126 (other
// than the five with short escapes) as a \u escape of four lower-case hexadecimal digits per UTF-16
// code unit, numbers in the general format with a full stop whatever the locale.
class JsonWriter {
 public:
  enum class Dialect {
    Server,  // ServerJson: AMF values, every map and list, numbers of every kind
    Codec,   // JsonCodec: arrays, texts, characters, hash tables, text maps, array lists, numbers
  };

  // False (with out left as it was) when some part of the value cannot be written in the dialect
  // or it nests deeper than the codecs' limit.
  static bool Write(std::string& out, const Value& value, Dialect dialect);
  static void WriteString(std::string& out, std::string_view text);
  static void WriteNumber(std::string& out, double value);

};

}  // namespace jx
