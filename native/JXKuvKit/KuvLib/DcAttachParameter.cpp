/*
 * Builds the attach record from JSON text, leaving the field of each absent key unset.
 */
#include "native/JXKuvKit/KuvLib/DcAttachParameter.h"

#include "platform/os/Log.h"

namespace kuv {

std::optional<DcAttachParameter> DcAttachParameter::objectFromJson(
    std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  // A text that does not decode still yields a record here, with three warnings and no field set,
  // rather than nullopt.
  const Dictionary o = DcRecordJson::objectOf(*text);
  DcAttachParameter r;
  auto read = [&](const char* key) -> std::optional<std::string> {
    if (!o.contains(key)) {
      os::Log(std::string("warning,") + key + " is null");
      return std::nullopt;
    }
    return DcRecordJson::textOf(o[key]);
  };
  r.setPartition(read("partition"));
  r.setServer(read("server"));
  r.setRole_id(read("role_id"));
  return r;
}

}  // namespace kuv
