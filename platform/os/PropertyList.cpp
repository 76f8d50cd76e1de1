#include "platform/os/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace os {
namespace {

using Json = nlohmann::json;

plist_t ToNode(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Json::value_t::boolean:
      return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Json::value_t::number_unsigned:
      return plist_new_uint(value.get<std::uint64_t>());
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
    default: {
      plist_t dict = plist_new_dict();
      plist_dict_set_item(dict, "$null", plist_new_bool(1));
      return dict;
    }
  }
}

std::optional<Json> FromNode(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      char* text = nullptr;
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
        auto item = FromNode(plist_array_get_item(node, i));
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
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        auto value = FromNode(item);
        if (!value || !key) {
          std::free(key);
          std::free(it);
          return std::nullopt;
        }
        object[key] = std::move(*value);
        std::free(key);
      }
      std::free(it);
      if (object.size() == 1 && object.contains("$null") && object["$null"] == true) return Json();
      return object;
    }
    case PLIST_DATA: {
      char* data = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &data, &length);
      const auto* begin = reinterpret_cast<const std::uint8_t*>(data);
      Json out = Json::binary(std::vector<std::uint8_t>(begin, begin + (data ? length : 0)));
      std::free(data);
      return out;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string ToPropertyList(const Json& value) {
  plist_t root = ToNode(value);
  char* bin = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  std::string out(bin ? bin : "", bin ? length : 0);
  plist_to_bin_free(bin);
  plist_free(root);
  return out;
}

std::optional<Json> FromPropertyList(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  auto out = FromNode(root);
  plist_free(root);
  return out;
}

}  // namespace os
