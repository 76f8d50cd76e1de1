#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The content of event 103 (item use). Every field is required in the JSON-text
// form, whose keys are the field names; objectFromJson logs the first missing one and gives
// nothing.
class DcItemUse {
 public:
  static std::optional<DcItemUse> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(std::optional<std::string>, category, setCategory)
  KUV_DC_FIELD(std::optional<std::string>, item_id, setItem_id)
  KUV_DC_FIELD(std::optional<std::string>, item_name, setItem_name)
  KUV_DC_FIELD(std::optional<std::string>, use, setUse)
  KUV_DC_FIELD(std::int32_t, num, setNum)
  KUV_DC_FIELD(std::int32_t, level, setLevel)
  KUV_DC_FIELD(std::int32_t, current_stage, setCurrent_stage)
  KUV_DC_FIELD(std::int32_t, high_stage, setHigh_stage)
  KUV_DC_FIELD(std::int32_t, stage_mode, setStage_mode)
};

}  // namespace kuv
