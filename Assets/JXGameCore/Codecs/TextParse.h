#pragma once
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"

namespace jx {

// Comma-separated configuration texts into typed lists and dictionaries ("1,2,3", "a:1,b:2").
// Every piece loses each occurrence of RemovedText, then goes through the general conversion of
// its type; a piece that does not convert, a dictionary piece without a colon and a repeated key
// raise CodecError.
class TextParse {
 public:
  static constexpr std::string_view RemovedText = " ";

  // Empty pieces are kept (and fail for numbers); the empty text gives the empty list.
  template <class T>
  static std::vector<T> ParseList(std::string_view text) {
    std::vector<T> list;
    if (text.size() < 1) return list;
    for (std::string_view piece : Split(text, ',')) list.push_back(ChangeType<T>(Clean(piece)));
    return list;
  }

  // Parts after a second colon are ignored; a text shorter than 3 characters gives the empty
  // dictionary.
  template <class K, class V>
  static std::map<K, V> ParseDictionary(std::string_view text) {
    std::map<K, V> dictionary;
    if (text.size() < 3) return dictionary;
    for (std::string_view piece : Split(text, ',')) {
      std::vector<std::string_view> parts = Split(piece, ':');
      if (parts.size() < 2) {
        throw CodecError(CodecError::Kind::Format, "\"" + std::string(piece) + "\" is not a key:value pair");
      }
      K key = ChangeType<K>(Clean(parts[0]));
      V value = ChangeType<V>(Clean(parts[1]));
      if (!dictionary.emplace(std::move(key), std::move(value)).second) {
        throw CodecError(CodecError::Kind::DuplicateKey, "key \"" + Clean(parts[0]) + "\" is given twice");
      }
    }
    return dictionary;
  }

  // The general conversion of a text to T (texts, booleans, 32- and 64-bit integers, singles,
  // doubles).
  template <class T>
  static T ChangeType(const std::string& piece) {
    if constexpr (std::is_same_v<T, std::string>) {
      return piece;
    } else if constexpr (std::is_same_v<T, bool>) {
      return Convert::ParseBoolean(piece);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return Convert::ParseInt32(piece);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      return Convert::ParseInt64(piece);
    } else if constexpr (std::is_same_v<T, double>) {
      return Convert::ParseDouble(piece, Convert::NumberStyle::Float);
    } else if constexpr (std::is_same_v<T, float>) {
      double d = Convert::ParseDouble(piece, Convert::NumberStyle::Float);
      auto f = static_cast<float>(d);
      if (std::isinf(f)) throw CodecError(CodecError::Kind::Overflow, "\"" + piece + "\" is outside the single range");
      return f;
    } else {
      static_assert(sizeof(T) == 0, "no conversion from text to this type");
    }
  }

 private:
  static std::vector<std::string_view> Split(std::string_view text, char separator);
  static std::string Clean(std::string_view piece);
};

}  // namespace jx
