#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/os/Log.h"

namespace os {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

FileRead ReadFileChecked(const std::filesystem::path& path) {
  FileRead out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return out;
    out.status = FileRead::Status::Unreadable;
    out.reason = std::strerror(errno);
    return out;
  }
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      out.status = FileRead::Status::Unreadable;
      out.reason = std::strerror(errno);
      out.bytes.clear();
      ::close(fd);
      return out;
    }
    out.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.status = FileRead::Status::Ok;
  return out;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::filesystem::perms mode, std::string* error) {
  auto fail = [&](const char* step) {
    if (error) *error = std::string(step) + ": " + std::strerror(errno);
    return false;
  };
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // The temporary name is built in a buffer kept by the thread: a store that saves again and
  // again (a best score, a setting) allocates nothing for it once the buffer fits its path.
  static thread_local std::string temp;
  temp.assign(path.native()).append(".tmp");
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<unsigned long long>(rng() & 0xffffff));
  temp.append(digits, ec == std::errc{} ? end : digits);
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = ::open(temp.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0 && errno == ENOENT && path.has_parent_path()) {
    // A folder that is missing (never made, or removed since) is made, then the file.
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    fd = ::open(temp.c_str(), flags, static_cast<mode_t>(mode));
  }
  if (fd < 0) return fail("open");
  // The umask must not widen or narrow what the caller asked for (the keychain wants 0600).
  ::fchmod(fd, static_cast<mode_t>(mode));
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      return fail("write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Closed whether or not the flush worked: a failed flush must not leak the descriptor.
  const bool flushed = ::fsync(fd) == 0;
  const int flushError = errno;
  const bool closed = ::close(fd) == 0;
  if (!flushed || !closed) {
    const int saved = flushed ? errno : flushError;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("fsync");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("rename");
  }
  return true;
}

std::filesystem::path SetAsideDamaged(const std::filesystem::path& path, std::string_view why) {
  // Never over an earlier damaged copy: each one may hold something worth recovering.
  std::error_code ec;
  std::filesystem::path aside;
  for (int n = 0;; ++n) {
    std::string name = path.string();
    name.append(".damaged-").append(std::to_string(std::time(nullptr)));
    if (n > 0) name.append("-").append(std::to_string(n));
    aside = name;
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    LogWarning("damaged file " + path.string() + " (" + std::string(why) +
        ") could not be set aside: " + ec.message());
    return {};
  }
  Log("damaged file " + path.string() + " (" + std::string(why) + ") set aside as " +
      aside.filename().string());
  return aside;
}

}  // namespace os
