/*
 * Turns the share items into an outbox record; the picture is encoded and named in the fields only
 * when there is one.
 */
#include "platform/os/ShareSheet.h"

#include "platform/os/Outbox.h"

namespace os {

std::filesystem::path ShareSheet::Present() const {
  nlohmann::json fields = {{"text", items_.text}, {"url", items_.url}};
  std::vector<Outbox::Attachment> attachments;
  if (items_.image) {
    fields["image"] = "image.png";
    attachments.push_back({"image.png", items_.image->EncodePng()});
  }
  return Outbox::Record("share", fields, attachments);
}

void SharePopover::Present() {
  visible_ = true;
  sheet_.Present();
}

}  // namespace os
