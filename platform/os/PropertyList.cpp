/*
 * Converts between JSON values and libplist's node trees. Writing checks the depth, builds a tree
 * with ToNode, serialises it and frees it; reading parses the bytes into a tree, copies it out
 * with FromNode and frees it. ToNode and FromNode call themselves for each nested container, so
 * the depth limit is what bounds their use of the stack. A node that cannot be converted makes the
 * whole read fail, never a partial value.
 */
#include "platform/os/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/os/Log.h"

namespace os {
namespace {

using Json = nlohmann::json;

// Containers on the deepest path of a value, counted without recursion; stops at `limit` + 1.
int DepthOf(const Json& value, int limit) {
  struct Frame {
    const Json* node;
    int depth;
  };
  std::vector<Frame> stack{{&value, 1}};
  int deepest = 0;
  while (!stack.empty()) {
    // Copied before the pop, because the pushes below may move the stack's storage.
    const Frame f = stack.back();
    stack.pop_back();
    if (!f.node->is_array() && !f.node->is_object()) continue;
    deepest = std::max(deepest, f.depth);
    if (deepest > limit) return deepest;
    for (const auto& child : *f.node) stack.push_back({&child, f.depth + 1});
  }
  return deepest;
}

// The deepest nesting of <array> and <dict> in an XML property list, read as text. Anything that
// only looks like a tag (inside a comment, say) can only make the answer larger.
int XmlDepthOf(std::string_view text) {
  int depth = 0, deepest = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const std::string_view rest = text.substr(at + 1);
    auto opens = [&](std::string_view name) {
      return rest.substr(0, name.size()) == name && rest.size() > name.size() &&
             (rest[name.size()] == '>' || rest[name.size()] == ' ');
    };
    const bool close = !rest.empty() && rest[0] == '/';
    const std::string_view name = close ? rest.substr(1) : rest;
    const bool container = name.substr(0, 5) == "array" || name.substr(0, 4) == "dict";
    if (!container) continue;
    if (close) {
      --depth;
    } else if (opens("array") || opens("dict")) {
      const auto end = rest.find('>');
      // A self-closing container has no closing tag to bring the depth down again, so counting
      // "<array />" would leave every later sibling one level too deep.
      if (end != std::string_view::npos && end > 0 && rest[end - 1] == '/') continue;  // <array/>
      deepest = std::max(deepest, ++depth);
    }
  }
  return deepest;
}

// The caller owns the returned node. Children appended to an array or dictionary belong to it from
// then on, so freeing the root frees the whole tree. Recursion is unguarded here: Written checks
// the depth first.
plist_t ToNode(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Json::value_t::boolean:
      return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Json::value_t::number_unsigned:
      return plist_new_uint(value.get<std::uint64_t>());
    // For example, -1 becomes the pattern with all 64 bits set, and FromNode's cast turns it back
    // into -1.
    case Json::value_t::number_integer: {
      // libplist keeps integers as 64-bit patterns; negative ones round-trip through the cast.
      return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
    }
    case Json::value_t::number_float:
      return plist_new_real(value.get<double>());
    case Json::value_t::array: {
      plist_t array = plist_new_array();
      for (const auto& item : value) plist_array_append_item(array, ToNode(item));
      return array;
    }
    case Json::value_t::object: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : value.items()) plist_dict_set_item(dict, key.c_str(), ToNode(item));
      return dict;
    }
    case Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // JSON null arrives here and becomes the marker dictionary that FromNode recognises.
    default: {
      plist_t dict = plist_new_dict();
      plist_dict_set_item(dict, "$null", plist_new_bool(1));
      return dict;
    }
  }
}

// `depth` counts the containers down to this node, the node itself included when it is one.
std::optional<Json> FromNode(plist_t node, int depth) {
  const plist_type type = plist_get_node_type(node);
  // Only containers are refused: a text inside the 512th container is visited with depth 513 and
  // still accepted, which agrees with how DepthOf counts.
  if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth > kMaxPropertyListDepth) return std::nullopt;
  switch (type) {
    case PLIST_STRING: {
      char* text = nullptr;
      // libplist hands out an allocated copy, which has to be freed here once it is in the string.
      plist_get_string_val(node, &text);
      std::string out = text ? text : "";
      std::free(text);
      return Json(std::move(out));
    }
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Json(b != 0);
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      // Integers come back as signed JSON numbers, even those written from an unsigned one.
      plist_get_uint_val(node, &u);
      // Binary property lists store signed 64-bit integers; read the pattern back as signed.
      return Json(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Json(d);
    }
    case PLIST_ARRAY: {
      Json array = Json::array();
      const std::uint32_t n = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < n; ++i) {
        auto item = FromNode(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        array.push_back(std::move(*item));
      }
      return array;
    }
    case PLIST_DICT: {
      Json object = Json::object();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      while (true) {
        char* key = nullptr;
        plist_t item = nullptr;
        // The end of the dictionary shows as a null item. The key is an allocated copy, so each
        // way out of the loop body frees it, and the iterator is freed on both exits.
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        auto value = FromNode(item, depth + 1);
        if (!value || !key) {
          std::free(key);
          std::free(it);
          return std::nullopt;
        }
        object[key] = std::move(*value);
        std::free(key);
      }
      std::free(it);
      // The marker must be the sole entry: {"$null": true, "a": 1} stays a dictionary. An object
      // that really was {"$null": true} also reads back as null.
      if (object.size() == 1 && object.contains("$null") && object["$null"] == true) return Json();
      return object;
    }
    case PLIST_DATA: {
      char* data = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &data, &length);
      const auto* begin = reinterpret_cast<const std::uint8_t*>(data);
      // A null data pointer gives an empty range, hence empty binary data.
      Json out = Json::binary(std::vector<std::uint8_t>(begin, begin + (data ? length : 0)));
      std::free(data);
      return out;
    }
    // Node types with no counterpart in the JSON model, such as dates, end the read, even when
    // just one is nested deep in the file.
    default:
      return std::nullopt;
  }
}

void LogTooDeep() {
  LogWarning("property list refused: nested deeper than " + std::to_string(kMaxPropertyListDepth) + " levels");
}

bool WithinDepth(const Json& value) {
  if (DepthOf(value, kMaxPropertyListDepth) <= kMaxPropertyListDepth) return true;
  LogTooDeep();
  return false;
}

// Writes the value with one of libplist's writers and hands back its bytes.
std::optional<std::string> Written(const Json& value, void (*write)(plist_t, char**, std::uint32_t*),
                                   void (*release)(char*)) {
  // Has to come before ToNode, which would recurse through a value of any depth.
  if (!WithinDepth(value)) return std::nullopt;
  plist_t root = ToNode(value);
  char* text = nullptr;
  std::uint32_t length = 0;
  write(root, &text, &length);
  // Built from the length, since the binary form may contain zero bytes that would end a C string
  // early.
  std::string out(text ? text : "", text ? length : 0);
  release(text);
  plist_free(root);
  return out;
}

}  // namespace

std::optional<std::string> ToPropertyList(const Json& value) { return Written(value, plist_to_bin, plist_to_bin_free); }

std::optional<std::string> ToXmlPropertyList(const Json& value) {
  return Written(value, plist_to_xml, plist_to_xml_free);
}

std::optional<Json> FromPropertyList(std::string_view bytes) {
  // The parser takes a 32-bit length, so a larger size would be cut short by the cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  // Text can be scanned for nesting before parsing. The binary form has no tags to scan, so its
  // depth is checked by FromNode on the parsed tree.
  const bool binary = bytes.substr(0, 6) == "bplist";
  if (!binary && XmlDepthOf(bytes) > kMaxPropertyListDepth) {
    LogTooDeep();
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  // The root stays null when the parser rejects the bytes.
  if (!root) return std::nullopt;
  auto out = FromNode(root, 1);
  plist_free(root);
  return out;
}

}  // namespace os
