#pragma once
#include <stdexcept>
#include <string>

namespace jx {

// The one error the codecs and conversions raise: damaged input, a value that cannot be written, a
// failed conversion or a missing member. The message says what and where.
class CodecError : public std::runtime_error {
 public:
  enum class Kind {
    Format,           // a text that does not parse as the wanted type
    Overflow,         // a number outside the target's range
    InvalidCast,      // a value kind without the wanted conversion
    IndexOutOfRange,  // a reference or index beyond its table
    KeyNotFound,      // a missing member name
    DuplicateKey,     // a key given twice where keys must be unique
    Truncated,        // input that ends inside a value
    TooDeep,          // nesting beyond the codecs' limit
    TooLarge,         // input that would expand beyond the decoding budget
    Unwritable,       // a value the writer cannot put into bytes that read back
  };

  CodecError(Kind kind, const std::string& message);
  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace jx
