#pragma once
// Opens web addresses as the phone's application opens URLs. On the desktop the desktop's opener
// (xdg-open) is started with the address as its one argument (posix_spawn, never a shell) and
// left to run; headless the address is recorded in the outbox ("open-url") instead. Only http
// and https addresses of printable URL characters are opened; anything else is refused with a log
// line. When the opener cannot be started the address goes to the outbox as well.
#include <filesystem>
#include <string>
#include <string_view>

namespace os {

class UrlOpener {
 public:
  static bool IsOpenable(std::string_view url);
  // True when the opener was started (or, headless, the address recorded).
  static bool Open(const std::string& url);
  // Tests put a program of their own in place of xdg-open; an empty path restores it.
  static void SetProgramForTests(const std::filesystem::path& program);
};

}  // namespace os
