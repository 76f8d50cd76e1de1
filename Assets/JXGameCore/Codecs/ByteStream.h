#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace jx {

// The in-memory byte stream every AMF read and write goes through. A reading stream looks at
// bytes it does not own (they must outlive it); a writing stream collects its own.
//
// Reading past the end is no error: a byte read gives -1 and a block read leaves the missing
// bytes zero. What a read may build is bounded instead: nesting depth, and a budget proportional
// to the input size that every value read (and every reference expanded) draws from, so that
// damaged or hostile input cannot make a decoder allocate or work without bound.
class ByteStream {
 public:
  static constexpr int kMaxDepth = 1000;

  ByteStream();
  explicit ByteStream(std::span<const uint8_t> bytes);

  // Reading.
  int ReadByte() { return pos_ < size_ ? data_[pos_++] : -1; }
  // Copies up to n bytes into dst, zero-filling what the input lacks.
  void Read(uint8_t* dst, size_t n);
  std::vector<uint8_t> Read(size_t n);
  // The next n bytes (n must not exceed Remaining()), without copying.
  const uint8_t* Take(size_t n) {
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // The next byte unread and a skip ahead (n must not exceed Remaining()), for readers that check
  // the length once for several bytes.
  const uint8_t* Peek() const { return data_ + pos_; }
  void Skip(size_t n) { pos_ += n; }
  size_t Remaining() const { return size_ - pos_; }
  size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }

  // Draws from the read budget; exhausting it is a too-large error.
  void Charge(uint64_t units) {
    if (units > budget_) ThrowOverBudget();
    budget_ -= units;
  }
  uint64_t BudgetLeft() const { return budget_; }
  int Depth() const { return depth_; }
  // Nesting depth of the values being read; beyond kMaxDepth is a too-deep error.
  class Nesting {
   public:
    explicit Nesting(ByteStream& s) : s_(s) {
      if (++s_.depth_ > kMaxDepth) s_.ThrowTooDeep();
    }
    ~Nesting() { --s_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    ByteStream& s_;
  };

  // Writing.
  void WriteByte(uint8_t b) { out_.push_back(b); }
  void Write(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // All bytes written so far.
  std::vector<uint8_t> ToArray() const { return out_; }
  std::vector<uint8_t> TakeArray() { return std::move(out_); }
  void Reserve(size_t n) { out_.reserve(n); }

 private:
  friend struct Amf3Cursor;  // the AMF3 reader takes the position and budget while it reads

  [[noreturn]] void ThrowOverBudget() const;
  [[noreturn]] void ThrowTooDeep() const;

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  uint64_t budget_ = 0;
  int depth_ = 0;
  std::vector<uint8_t> out_;
};

}  // namespace jx
