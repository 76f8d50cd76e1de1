/*
 * Builds a user-status record from JSON text: one flag, then integers, all converted only after
 * the key check has passed.
 */
#include "native/JXKuvKit/KuvLib/DcUserStatus.h"

namespace kuv {

std::optional<DcUserStatus> DcUserStatus::objectFromJson(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const Dictionary o = DcRecordJson::objectOf(*text);
  // One absent key discards the whole record, even when the other values are good, and just the
  // first absent one is logged.
  if (DcRecordJson::firstMissing(o, {"is_new", "vip_level", "game_coin", "larkspire_coin", "level", "friendship", "energy", "exp", "friend_num", "friend_active_num", "login_num", "total_num", "current_stage", "high_stage"})) return std::nullopt;
  DcUserStatus r;
  // A numeric 1 reads as false here; only true or the text "true" marks the user as new.
  r.setIs_new(DcRecordJson::boolOf(o["is_new"]));
  r.setVip_level(DcRecordJson::intOf(o["vip_level"]));
  // Large balances saturate: 5000000000 is stored as 2147483647, so that value can mean "at least
  // this much".
  r.setGame_coin(DcRecordJson::intOf(o["game_coin"]));
  r.setLarkspire_coin(DcRecordJson::intOf(o["larkspire_coin"]));
  r.setLevel(DcRecordJson::intOf(o["level"]));
  r.setFriendship(DcRecordJson::intOf(o["friendship"]));
  r.setEnergy(DcRecordJson::intOf(o["energy"]));
  r.setExp(DcRecordJson::intOf(o["exp"]));
  r.setFriend_num(DcRecordJson::intOf(o["friend_num"]));
  r.setFriend_active_num(DcRecordJson::intOf(o["friend_active_num"]));
  r.setLogin_num(DcRecordJson::intOf(o["login_num"]));
  r.setTotal_num(DcRecordJson::intOf(o["total_num"]));
  r.setCurrent_stage(DcRecordJson::intOf(o["current_stage"]));
  r.setHigh_stage(DcRecordJson::intOf(o["high_stage"]));
  return r;
}

}  // namespace kuv
