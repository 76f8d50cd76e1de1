#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The content of events 98 and 99 (first try of a stage, first success). Every field is required in the JSON-text
// form, whose keys are the field names; objectFromJson logs the first missing one and gives
// nothing.
class DcStageInfo {
 public:
  static std::optional<DcStageInfo> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(bool, result, setResult)
  KUV_DC_FIELD(bool, use_item, setUse_item)
  KUV_DC_FIELD(std::int32_t, level, setLevel)
  KUV_DC_FIELD(std::int32_t, current_stage, setCurrent_stage)
  KUV_DC_FIELD(std::int32_t, high_stage, setHigh_stage)
  KUV_DC_FIELD(std::int32_t, stage_mode, setStage_mode)
  KUV_DC_FIELD(std::int32_t, stage_time, setStage_time)
};

}  // namespace kuv
