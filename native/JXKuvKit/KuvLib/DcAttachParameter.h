#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

namespace kuv {

// The optional attach parameters of every event. In the JSON-text form each missing key only
// warns; the present ones are kept.
class DcAttachParameter {
 public:
  static std::optional<DcAttachParameter> objectFromJson(std::optional<std::string_view> text);

  KUV_DC_FIELD(std::optional<std::string>, partition, setPartition)
  KUV_DC_FIELD(std::optional<std::string>, server, setServer)
  KUV_DC_FIELD(std::optional<std::string>, role_id, setRole_id)
};

}  // namespace kuv
