/*
 * Turns the JSON text of a coin-consume record into typed fields, or gives nullopt when the text
 * is absent, empty or lacks a listed key.
 */
#include "native/JXKuvKit/KuvLib/DcCoinConsume.h"

namespace kuv {

std::optional<DcCoinConsume> DcCoinConsume::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  // Presence must be settled before the reads below: o is const, and indexing a const
  // nlohmann::json object with an absent key is undefined behaviour.
  if (DcRecordJson::firstMissing(o, {"category", "item_id", "item_name", "cost", "revenue_cost", "num", "coin1", "coin2", "currency", "main_account", "second_accound", "level", "current_stage", "high_stage", "stage_mode"})) return std::nullopt;
  DcCoinConsume r;
  r.setCategory(DcRecordJson::textOf(o["category"]));
  r.setItem_id(DcRecordJson::textOf(o["item_id"]));
  r.setItem_name(DcRecordJson::textOf(o["item_name"]));
  r.setCost(DcRecordJson::intOf(o["cost"]));
  r.setRevenue_cost(DcRecordJson::intOf(o["revenue_cost"]));
  r.setNum(DcRecordJson::intOf(o["num"]));
  r.setCoin1(DcRecordJson::intOf(o["coin1"]));
  r.setCoin2(DcRecordJson::intOf(o["coin2"]));
  r.setCurrency(DcRecordJson::textOf(o["currency"]));
  // The two account values go through realOf, so a fraction such as 12.5 survives; intOf would cut
  // it to 12.
  r.setMain_account(DcRecordJson::realOf(o["main_account"]));
  r.setSecond_accound(DcRecordJson::realOf(o["second_accound"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  r.setStage_mode(DcRecordJson::intOf(o["stage_mode"]));
  return r;
}

}  // namespace kuv
