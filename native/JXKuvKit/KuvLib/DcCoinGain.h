#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The content of event 72 (coin gain). Every field is required in the JSON-text
// form, whose keys are the field names; objectFromJson logs the first missing one and gives
// nothing.
class DcCoinGain {
 public:
  static std::optional<DcCoinGain> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(std::optional<std::string>, module, setModule)
  KUV_DC_FIELD(std::optional<std::string>, category, setCategory)
  KUV_DC_FIELD(std::optional<std::string>, item_id, setItem_id)
  KUV_DC_FIELD(std::optional<std::string>, item_name, setItem_name)
  KUV_DC_FIELD(std::int32_t, cost, setCost)
  KUV_DC_FIELD(std::int32_t, num, setNum)
  KUV_DC_FIELD(std::int32_t, coin1, setCoin1)
  KUV_DC_FIELD(std::int32_t, coin2, setCoin2)
  KUV_DC_FIELD(std::optional<std::string>, currency, setCurrency)
  KUV_DC_FIELD(std::int32_t, level, setLevel)
  KUV_DC_FIELD(std::int32_t, current_stage, setCurrent_stage)
  KUV_DC_FIELD(std::int32_t, high_stage, setHigh_stage)
  KUV_DC_FIELD(std::int32_t, stage_mode, setStage_mode)
};

}  // namespace kuv
