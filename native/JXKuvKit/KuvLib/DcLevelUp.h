#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The content of event 4 (level up). Every field is required in the JSON-text
// form, whose keys are the field names; objectFromJson logs the first missing one and gives
// nothing.
class DcLevelUp {
 public:
  static std::optional<DcLevelUp> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(std::int32_t, lv1, setLv1)
  KUV_DC_FIELD(std::int32_t, lv1_exp, setLv1_exp)
  KUV_DC_FIELD(std::int32_t, lv2, setLv2)
  KUV_DC_FIELD(std::int32_t, lv2_exp, setLv2_exp)
  KUV_DC_FIELD(std::optional<std::string>, source, setSource)
  KUV_DC_FIELD(std::optional<std::string>, date_time, setDate_time)
  KUV_DC_FIELD(std::optional<std::string>, module, setModule)
};

}  // namespace kuv
