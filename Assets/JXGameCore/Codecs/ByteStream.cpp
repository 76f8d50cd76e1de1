#include "Assets/JXGameCore/Codecs/ByteStream.h"

#include "Assets/JXGameCore/Codecs/CodecError.h"

namespace jx {

namespace {

// Units are roughly bytes of memory of the decoded tree: generous for real data (whose tree
// takes a few times its encoded size), yet linear in the input.
constexpr uint64_t kBudgetPerByte = 256;
constexpr uint64_t kBudgetBase = uint64_t{4} << 20;

}  // namespace

ByteStream::ByteStream() : budget_(kBudgetBase) {}

ByteStream::ByteStream(std::span<const uint8_t> bytes)
    : data_(bytes.data()), size_(bytes.size()), budget_(kBudgetBase + kBudgetPerByte * bytes.size()) {}

void ByteStream::Read(uint8_t* dst, size_t n) {
  size_t k = n < Remaining() ? n : Remaining();
  if (k) std::memcpy(dst, data_ + pos_, k);
  if (k < n) std::memset(dst + k, 0, n - k);
  pos_ += k;
}

std::vector<uint8_t> ByteStream::Read(size_t n) {
  if (n > Remaining()) {
    throw CodecError(CodecError::Kind::Truncated,
                     "a block of " + std::to_string(n) + " bytes at offset " + std::to_string(pos_) + " where only " +
                         std::to_string(Remaining()) + " remain");
  }
  std::vector<uint8_t> block(n);
  Read(block.data(), n);
  return block;
}

void ByteStream::ThrowOverBudget() const {
  throw CodecError(CodecError::Kind::TooLarge,
                   "input of " + std::to_string(size_) + " bytes expands beyond the decoding limit (offset " +
                       std::to_string(pos_) + ")");
}

void ByteStream::ThrowTooDeep() const {
  throw CodecError(CodecError::Kind::TooDeep, "values nest deeper than " + std::to_string(kMaxDepth) +
                                                  " levels (offset " + std::to_string(pos_) + ")");
}

}  // namespace jx
