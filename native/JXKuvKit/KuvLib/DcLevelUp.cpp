/*
 * Fills a level-up record from JSON text once all the listed keys are found.
 */
#include "native/JXKuvKit/KuvLib/DcLevelUp.h"

namespace kuv {

std::optional<DcLevelUp> DcLevelUp::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  if (DcRecordJson::firstMissing(o, {"lv1", "lv1_exp", "lv2", "lv2_exp", "source", "date_time", "module"})) return std::nullopt;
  DcLevelUp r;
  r.setLv1(DcRecordJson::intOf(o["lv1"]));
  r.setLv1_exp(DcRecordJson::intOf(o["lv1_exp"]));
  r.setLv2(DcRecordJson::intOf(o["lv2"]));
  r.setLv2_exp(DcRecordJson::intOf(o["lv2_exp"]));
  r.setSource(DcRecordJson::textOf(o["source"]));
  // The time is not parsed or checked: a string is kept as it stands, and a number such as 1500
  // becomes "1500".
  r.setDate_time(DcRecordJson::textOf(o["date_time"]));
  r.setModule(DcRecordJson::textOf(o["module"]));
  return r;
}

}  // namespace kuv
