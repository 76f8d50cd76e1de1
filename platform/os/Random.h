#pragma once
#include <cstdint>
#include <string>

namespace os {

// Bytes of the system's cryptographic generator.
std::uint32_t SecureRandom32();
// A new UUID (version 4) in the upper-case text form, 36 characters.
std::string NewUuidText();

}  // namespace os
