/*
 * Draws random bytes from the kernel and shapes them into a number or a UUID; a failed draw ends
 * the process, so callers never see an error.
 */
#include "platform/os/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace os {
namespace {

void Fill(void* buffer, std::size_t length) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (length > 0) {
    // May deliver fewer bytes than asked, hence the loop.
    const ssize_t n = ::getrandom(p, length, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::abort();  // no entropy source: nothing safe to answer
    }
    p += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::uint32_t SecureRandom32() {
  std::uint32_t value = 0;
  Fill(&value, sizeof value);
  return value;
}

std::string NewUuidText() {
  unsigned char b[16];
  Fill(b, sizeof b);
  // The high bits mark version and variant: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF below.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

}  // namespace os
