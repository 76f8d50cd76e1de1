#pragma once
#include <string>

namespace jx {

// The game's texts in the player's language.
class LocalizedText {
 public:
  static void Load(const std::string& table) { loadedTable() = table; }
  static std::string& loadedTable() {
    static std::string table;
    return table;
  }
};

}  // namespace jx
