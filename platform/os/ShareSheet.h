#pragma once
// The phone's share sheet (an activity sheet with a text, a picture and a link), presented
// full-screen on a phone or in a popover on a tablet. Nobody picks a target on the desktop: a
// presented sheet is recorded in the outbox ("share": "text", "url" and the picture as
// "image.png"). A popover stays visible until it is dismissed.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/Image.h"

namespace os {

struct ShareItems {
  std::string text;
  std::optional<Image> image;
  std::string url;
};

class ShareSheet {
 public:
  explicit ShareSheet(ShareItems items) : items_(std::move(items)) {}
  const ShareItems& items() const { return items_; }
  // The outbox entry, or an empty path when it could not be written.
  std::filesystem::path Present() const;

 private:
  ShareItems items_;
};

class SharePopover {
 public:
  explicit SharePopover(ShareSheet sheet) : sheet_(std::move(sheet)) {}
  bool isPopoverVisible() const { return visible_; }
  void Present();
  void Dismiss() { visible_ = false; }

 private:
  ShareSheet sheet_;
  bool visible_ = false;
};

}  // namespace os
