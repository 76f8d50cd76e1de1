/*
 * Writes each hand-over as a numbered folder and lists or reads such folders back. Record builds
 * the entry under a temporary name, asks Entries for the highest number in use, and renames the
 * folder to the next one. The mutex keeps two threads of this process from sharing that temporary
 * name. Entries takes no lock itself, which matters because Record calls it with the mutex held.
 */
#include "platform/os/Outbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"

namespace os {
namespace {

std::mutex g_mutex;

// "000012-share" -> 12; entries of other names count as 0.
unsigned long NumberOf(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  const auto dash = name.find('-');
  // Both "-share" and "share" give 0, the value Entries uses to leave a folder out.
  if (dash == 0 || dash == std::string::npos) return 0;
  unsigned long n = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return n;
}

// Keeps an attachment inside the entry's folder and stops it from replacing the entry's own JSON
// file.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name != "entry.json";
}

}  // namespace

std::filesystem::path Outbox::Folder() { return DataFolder() / "outbox"; }

std::vector<std::filesystem::path> Outbox::Entries() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // A missing outbox folder sets ec and yields no iterations, so the answer is an empty list.
  // Temporary ".new-" folders count as 0 and stay hidden.
  for (const auto& e : std::filesystem::directory_iterator(Folder(), ec))
    if (e.is_directory(ec) && NumberOf(e.path()) > 0) out.push_back(e.path());
  // Compares numbers, not text: "1000000-a" would sort before "999999-a" as text.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return NumberOf(a) < NumberOf(b); });
  return out;
}

nlohmann::json Outbox::Read(const std::filesystem::path& entry) {
  const auto bytes = ReadFile(entry / "entry.json");
  if (!bytes) return nullptr;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which becomes null
  // below.
  auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

std::filesystem::path Outbox::Record(std::string_view kind, const nlohmann::json& fields,
                                     const std::vector<Attachment>& attachments) {
  std::lock_guard lock(g_mutex);
  const std::filesystem::path folder = Folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto fail = [&](const std::string& why) {
    Log("outbox: cannot record a " + std::string(kind) + " entry: " + why);
    return std::filesystem::path();
  };
  const std::filesystem::path temp = folder / (".new-" + std::to_string(::getpid()));
  // A leftover folder from a process with the same id would make create_directory answer false.
  std::filesystem::remove_all(temp, ec);
  if (!std::filesystem::create_directory(temp, ec)) return fail(ec.message());
  nlohmann::json entry = fields;
  // The fields must be an object or null, since other JSON types throw here. A "kind" among them
  // is overwritten.
  entry["kind"] = std::string(kind);
  std::string error;
  bool ok = WriteFileAtomic(temp / "entry.json", entry.dump(2) + "\n",
                            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                            &error);
  for (const auto& a : attachments) {
    if (!ok) break;
    if (!PlainName(a.name)) {
      ok = false;
      error = "attachment name '" + a.name + "' is not a plain file name";
      break;
    }
    ok = WriteFileAtomic(temp / a.name, a.bytes,
                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, &error);
  }
  if (!ok) {
    std::filesystem::remove_all(temp, ec);
    return fail(error);
  }
  unsigned long next = 1;
  // Gaps are not refilled: with entries 3 and 7 the next number is 8. An empty outbox starts at 1.
  for (const auto& e : Entries()) next = std::max(next, NumberOf(e) + 1);
  // Another process may take a number meanwhile: a rename onto its (non-empty) folder fails, and
  // the next number is tried.
  for (int attempt = 0; attempt < 100; ++attempt, ++next) {
    char number[32];
    std::snprintf(number, sizeof number, "%06lu-", next);
    const std::filesystem::path target = folder / (number + std::string(kind));
    if (std::filesystem::exists(target, ec)) continue;
    std::filesystem::rename(temp, target, ec);
    if (!ec) {
      Log("outbox: " + std::string(kind) + " recorded in " + target.string());
      return target;
    }
  }
  std::filesystem::remove_all(temp, ec);
  return fail(ec ? ec.message() : "no free entry number");
}

}  // namespace os
