/*
 * Reads a coin-gain record from JSON text in two steps: a presence check over the whole key list,
 * then one conversion per field.
 */
#include "native/JXKuvKit/KuvLib/DcCoinGain.h"

namespace kuv {

std::optional<DcCoinGain> DcCoinGain::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  // Only presence is tested, not type: a null cost passes and is read as 0, and a null item_name
  // becomes a non-empty text, not an unset field.
  if (DcRecordJson::firstMissing(o, {"module", "category", "item_id", "item_name", "cost", "num", "coin1", "coin2", "currency", "level", "current_stage", "high_stage", "stage_mode"})) return std::nullopt;
  DcCoinGain r;
  r.setModule(DcRecordJson::textOf(o["module"]));
  r.setCategory(DcRecordJson::textOf(o["category"]));
  r.setItem_id(DcRecordJson::textOf(o["item_id"]));
  r.setItem_name(DcRecordJson::textOf(o["item_name"]));
  r.setCost(DcRecordJson::intOf(o["cost"]));
  // A numeric text is accepted as well: "3" and 3.9 both give 3.
  r.setNum(DcRecordJson::intOf(o["num"]));
  r.setCoin1(DcRecordJson::intOf(o["coin1"]));
  r.setCoin2(DcRecordJson::intOf(o["coin2"]));
  r.setCurrency(DcRecordJson::textOf(o["currency"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  r.setStage_mode(DcRecordJson::intOf(o["stage_mode"]));
  return r;
}

}  // namespace kuv
