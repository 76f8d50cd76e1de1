/*
 * Builds a stage record from JSON text, with two flags read by boolOf and the rest as 32-bit
 * integers.
 */
#include "native/JXKuvKit/KuvLib/DcStageInfo.h"

namespace kuv {

std::optional<DcStageInfo> DcStageInfo::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  if (DcRecordJson::firstMissing(o, {"result", "use_item", "level", "current_stage", "high_stage", "stage_mode", "stage_time"})) return std::nullopt;
  DcStageInfo r;
  // Both flags need a JSON true or exactly the text "true"; 1 or "1" passes the key check yet
  // reads as false.
  r.setResult(DcRecordJson::boolOf(o["result"]));
  r.setUse_item(DcRecordJson::boolOf(o["use_item"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  r.setStage_mode(DcRecordJson::intOf(o["stage_mode"]));
  r.setStage_time(DcRecordJson::intOf(o["stage_time"]));
  return r;
}

}  // namespace kuv
