#include "platform/os/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/Desktop.h"
#include "platform/os/Log.h"
#include "platform/os/Outbox.h"

extern char** environ;

namespace os {
namespace {

std::mutex g_mutex;
std::filesystem::path g_program;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// RFC 3986's characters: unreserved, reserved and '%'. No space, quote, backslash, angle bracket,
// brace, bar, caret or backtick, and nothing outside printable ASCII.
bool UrlCharacter(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != 0;
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
  std::size_t rest;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() == rest || url[rest] == '/') return false;  // no host
  for (unsigned char c : url)
    if (!UrlCharacter(c)) return false;
  return true;
}

void UrlOpener::SetProgramForTests(const std::filesystem::path& program) {
  std::lock_guard lock(g_mutex);
  g_program = program;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    LogWarning("open url: refused (not a plain http or https address): " + std::string(url.substr(0, 200)));
    return false;
  }
  std::filesystem::path program;
  {
    std::lock_guard lock(g_mutex);
    program = g_program;
  }
  if (program.empty()) {
    if (!Desktop::Current()) return !Outbox::Record("open-url", {{"url", url}}).empty();
    program = "xdg-open";
  }
  std::string name = program.string();
  std::string argument = url;
  std::vector<char*> argv = {name.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = program.has_parent_path()
                     ? ::posix_spawn(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ)
                     : ::posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    // Kept where a person can find it rather than lost.
    LogWarning("open url: cannot start " + name + ": " + std::strerror(rc) + "; recorded in the outbox instead");
    return !Outbox::Record("open-url", {{"url", url}}).empty();
  }
  Log("open url: " + url + " handed to " + name);
  // The opener runs on its own; its exit is collected so that no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace os
