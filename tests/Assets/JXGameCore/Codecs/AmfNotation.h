#pragma once
// Reader of the value notation of the shared AMF vector tables (JSON-ish: undefined, bare AMF3
// integers, doubles with a d suffix, [dense], Array({named},[dense]), {dynamic}, Obj(...),
// ECMA(...), AMF3(...), Stream(...), $refN, and constructors outside the codecs' subset).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jx::test {

struct Node {
  enum class Type {
    Undefined, Null, True, False, Integer, Double, String, Dense, Mixed, Object, Call, Ref,
  };
  Type type = Type::Null;
  int64_t integer = 0;
  double number = 0;
  std::string text;  // string value, call name, or class name of Obj
  std::vector<std::shared_ptr<Node>> items;                                // dense / call arguments
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> members;     // named / dynamic
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> sealed;      // Obj sealed members
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> keywords;    // call keyword arguments
  bool hasDynamic = false;
};

using NodePtr = std::shared_ptr<Node>;

// Throws std::runtime_error on text it cannot read.
NodePtr ParseNotation(const std::string& text);

}  // namespace jx::test
