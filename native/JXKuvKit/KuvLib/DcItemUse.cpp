/*
 * Converts JSON text into an item-use record, giving nullopt unless every listed key is there.
 */
#include "native/JXKuvKit/KuvLib/DcItemUse.h"

namespace kuv {

std::optional<DcItemUse> DcItemUse::objectFromJson(std::optional<std::string_view> text) {
  // Absent or empty text ends here without a log line; a text of blanks goes on, decodes to an
  // object without keys and is logged as lacking "category".
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  if (DcRecordJson::firstMissing(o, {"category", "item_id", "item_name", "use", "num", "level", "current_stage", "high_stage", "stage_mode"})) return std::nullopt;
  DcItemUse r;
  r.setCategory(DcRecordJson::textOf(o["category"]));
  r.setItem_id(DcRecordJson::textOf(o["item_id"]));
  r.setItem_name(DcRecordJson::textOf(o["item_name"]));
  r.setUse(DcRecordJson::textOf(o["use"]));
  r.setNum(DcRecordJson::intOf(o["num"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  r.setStage_mode(DcRecordJson::intOf(o["stage_mode"]));
  return r;
}

}  // namespace kuv
