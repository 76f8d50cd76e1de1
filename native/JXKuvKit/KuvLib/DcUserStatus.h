#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The content of event 9 (user status). Every field is required in the JSON-text
// form, whose keys are the field names; objectFromJson logs the first missing one and gives
// nothing.
class DcUserStatus {
 public:
  static std::optional<DcUserStatus> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(bool, is_new, setIs_new)
  KUV_DC_FIELD(std::int32_t, vip_level, setVip_level)
  KUV_DC_FIELD(std::int32_t, game_coin, setGame_coin)
  KUV_DC_FIELD(std::int32_t, larkspire_coin, setLarkspire_coin)
  KUV_DC_FIELD(std::int32_t, level, setLevel)
  KUV_DC_FIELD(std::int32_t, friendship, setFriendship)
  KUV_DC_FIELD(std::int32_t, energy, setEnergy)
  KUV_DC_FIELD(std::int32_t, exp, setExp)
  KUV_DC_FIELD(std::int32_t, friend_num, setFriend_num)
  KUV_DC_FIELD(std::int32_t, friend_active_num, setFriend_active_num)
  KUV_DC_FIELD(std::int32_t, login_num, setLogin_num)
  KUV_DC_FIELD(std::int32_t, total_num, setTotal_num)
  KUV_DC_FIELD(std::int32_t, current_stage, setCurrent_stage)
  KUV_DC_FIELD(std::int32_t, high_stage, setHigh_stage)
};

}  // namespace kuv
