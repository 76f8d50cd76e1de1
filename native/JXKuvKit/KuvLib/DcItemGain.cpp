/*
 * Converts JSON text into an item-gain record, or into nullopt when a listed key is absent.
 */
#include "native/JXKuvKit/KuvLib/DcItemGain.h"

namespace kuv {

std::optional<DcItemGain> DcItemGain::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  // An undecodable text arrives here as an object without keys, so it is refused with "category",
  // the first of the list, logged as missing.
  if (DcRecordJson::firstMissing(o, {"category", "item_id", "item_name", "source", "num", "level", "current_stage", "high_stage", "stage_mode"})) return std::nullopt;
  DcItemGain r;
  r.setCategory(DcRecordJson::textOf(o["category"]));
  // A numeric id is accepted: 1001 is stored as the text "1001".
  r.setItem_id(DcRecordJson::textOf(o["item_id"]));
  r.setItem_name(DcRecordJson::textOf(o["item_name"]));
  r.setSource(DcRecordJson::textOf(o["source"]));
  r.setNum(DcRecordJson::intOf(o["num"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  r.setStage_mode(DcRecordJson::intOf(o["stage_mode"]));
  return r;
}

}  // namespace kuv
