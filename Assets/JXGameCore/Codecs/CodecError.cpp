/*
 * Hands the message to std::runtime_error for what() and keeps the kind.
 */
#include "Assets/JXGameCore/Codecs/CodecError.h"

namespace jx {

CodecError::CodecError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

}  // namespace jx
