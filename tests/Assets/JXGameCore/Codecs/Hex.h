/*
 * Converts between hex text and bytes so that tests can write binary data readably.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jx::test {

// Skips every character that is not a hex digit, even inside a pair; an odd last digit is dropped.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // -1 marks that no high digit is waiting, since 0 is a valid one.
  int hi = -1;
  for (char c : hex) {
    int n = nibble(c);
    if (n < 0) continue;  // spaces between bytes are allowed
    if (hi < 0) {
      hi = n;
    } else {
      out.push_back(static_cast<uint8_t>(hi * 16 + n));
      hi = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace jx::test
