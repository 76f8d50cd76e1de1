/*
 * Writes a Value tree as compact JSON at the end of the caller's string. PutValue chooses the form
 * by kind and dialect; arrays and objects go to PutItems and PutMembers, which call it back one
 * level deeper, while texts and numbers end in PutString and PutNumber. All of them write through
 * one Sink, which enlarges the string ahead of the text, so the string has its right length only
 * once the Sink is destroyed. A false result travels up through every level to Write, which drops
 * what was written.
 */
#include "Assets/JXGameCore/Codecs/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

namespace {

const char kHex[] = "0123456789abcdef";

// Characters 32..126 other than the quotation mark and the backslash stand as they are.
bool IsPlain(unsigned char c) { return c >= 32 && c <= 126 && c != '"' && c != '\\'; }

// End of the run of plain characters from p, 16 bytes at a time where the processor can.
const unsigned char* PlainEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x1F), high = _mm_set1_epi8(0x7F), quote = _mm_set1_epi8('"'),
                backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes from 0x80 on are negative and fail the first.
    __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(c, low), _mm_cmplt_epi8(c, high));
    __m128i special = _mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash));
    // A set bit marks a byte that is not plain: outside 32..126, or one of the two specials. For
    // the bytes a, b, quotation mark the lowest set bit is 2, so the run ends at p + 2.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, plain))) ^ 0xFFFFu;
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && IsPlain(*p)) ++p;
  return p;
}

// Writes into the string's own storage through a pointer, growing it ahead of need.
class Sink {
 public:
  // length_ is the true end of the text, while s_.size() may run ahead of it as room to write in.
  // Nothing else should touch the string while the Sink lives.
  explicit Sink(std::string& s) : s_(s), length_(s.size()) {}
  // Cuts off the spare room; without it the string would end in leftover filler.
  ~Sink() { s_.resize(length_); }
  // Gives room for n characters at the end without counting them as written. The pointer holds
  // only until the next Reserve, as resize may move the storage. For an empty string and n = 10
  // the size becomes 266; later growth at least doubles it, which keeps appending cheap.
  char* Reserve(size_t n) {
    if (s_.size() - length_ < n) s_.resize(std::max(s_.size() * 2, length_ + n + 256));
    return s_.data() + length_;
  }
  // end must come from the pointer the latest Reserve gave, and lie within the room it asked for.
  void Commit(char* end) { length_ = static_cast<size_t>(end - s_.data()); }
  void Put(char c) {
    Reserve(1)[0] = c;
    ++length_;
  }
  void Append(std::string_view text) {
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    length_ += text.size();
  }
  size_t Length() const { return length_; }
  // Moves only the mark back; the destructor shortens the string itself.
  void Truncate(size_t length) { length_ = length; }

 private:
  std::string& s_;
  size_t length_;
};

char* UnitEscape(char* p, uint32_t unit) {
  p[0] = '\\';
  p[1] = 'u';
  p[2] = kHex[(unit >> 12) & 15];
  p[3] = kHex[(unit >> 8) & 15];
  p[4] = kHex[(unit >> 4) & 15];
  p[5] = kHex[unit & 15];
  return p + 6;
}

// Reserves the worst case once, so the loop can write through a bare pointer without further
// checks. Plain runs are copied whole; each character between them becomes an escape. The slash
// counts as plain and is not escaped.
void PutString(Sink& sink, std::string_view text) {
  // No byte takes more than six characters.
  char* p = sink.Reserve(text.size() * 6 + 2);
  *p++ = '"';
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = in + text.size();
  while (in < end) {
    const auto* run = PlainEnd(in, end);
    std::memcpy(p, in, static_cast<size_t>(run - in));
    p += run - in;
    in = run;
    if (in >= end) break;
    unsigned char c = *in;
    char shortEscape = 0;
    switch (c) {
      case '"': shortEscape = '"'; break;
      case '\\': shortEscape = '\\'; break;
      case '\b': shortEscape = 'b'; break;
      case '\t': shortEscape = 't'; break;
      case '\n': shortEscape = 'n'; break;
      case '\f': shortEscape = 'f'; break;
      case '\r': shortEscape = 'r'; break;
      default: break;
    }
    if (shortEscape) {
      *p++ = '\\';
      *p++ = shortEscape;
      ++in;
      continue;
    }
    // Control characters and 127 are their own code point and take one byte; for the rest
    // Utf8::Next decodes the sequence and moves in past it.
    uint32_t cp = c < 0x80 ? (++in, c) : Utf8::Next(in, end);
    if (cp > 0xFFFF) {
      // Beyond 0xFFFF a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper bits 0x3D
      // give d83d and whose lower ten bits 0x200 give de00.
      cp -= 0x10000;
      p = UnitEscape(p, 0xD800 + (cp >> 10));
      p = UnitEscape(p, 0xDC00 + (cp & 0x3FF));
    } else {
      p = UnitEscape(p, cp);
    }
  }
  *p++ = '"';
  sink.Commit(p);
}

// The one 15-digit general form that lies beyond the double range: the largest doubles round up
// to it, and no reader takes it back.
constexpr std::string_view kBeyondRange = "1.79769313486232E+308";

void PutNumber(Sink& sink, double value) {
  char* start = sink.Reserve(Convert::kGeneralMaxLength);
  char* end = Convert::WriteGeneral(start, value);
  // The cheap comparison spares nearly all numbers the text check, and isfinite keeps infinities
  // out. ends_with lets the same constant match with a minus sign in front.
  if ((value > 1.79e308 || value < -1.79e308) && std::isfinite(value) &&
      std::string_view(start, static_cast<size_t>(end - start)).ends_with(kBeyondRange)) {
    // The shortest digits that read back, in the same notation.
    auto r = std::to_chars(start, start + Convert::kGeneralMaxLength, value, std::chars_format::scientific);
    // to_chars overwrites the first form in place and writes a small 'e', so the letter is raised
    // below to match the general form.
    end = r.ptr;
    for (char* p = start; p < end; ++p) {
      if (*p == 'e') *p = 'E';
    }
  }
  sink.Commit(end);
}

// Declared ahead because the array and object writers recurse into it.
bool PutValue(Sink& out, const Value& value, JsonWriter::Dialect dialect, int depth);

// A failing item leaves the bracket open and the earlier items in the sink; Write removes them.
bool PutItems(Sink& out, const ValueList& items, JsonWriter::Dialect dialect, int depth) {
  out.Put('[');
  bool first = true;
  for (const Value& v : items) {
    if (!first) out.Put(',');
    first = false;
    if (!PutValue(out, v, dialect, depth + 1)) return false;
  }
  out.Put(']');
  return true;
}

// Bytes come out as an array of numbers. This cannot fail, and gives true so that PutValue can
// return it directly.
bool PutBytes(Sink& out, const std::vector<uint8_t>& bytes) {
  out.Put('[');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.Put(',');
    PutNumber(out, bytes[i]);
  }
  out.Put(']');
  return true;
}

// Members keep the order in which the map enumerates them. Both the name and the value are escaped
// or formatted as they go, and only the value can fail.
bool PutMembers(Sink& out, const ValueMap& members, JsonWriter::Dialect dialect, int depth) {
  out.Put('{');
  bool first = true;
  for (const auto& [name, v] : members) {
    if (!first) out.Put(',');
    first = false;
    PutString(out, name);
    out.Put(':');
    if (!PutValue(out, v, dialect, depth + 1)) return false;
  }
  out.Put('}');
  return true;
}

// Values here are texts, so there is no nesting and no need for depth or dialect.
bool PutTextMembers(Sink& out, const TextMap& members) {
  out.Put('{');
  bool first = true;
  for (const auto& [name, text] : members) {
    if (!first) out.Put(',');
    first = false;
    PutString(out, name);
    out.Put(':');
    PutString(out, text);
  }
  out.Put('}');
  return true;
}

bool PutValue(Sink& out, const Value& value, JsonWriter::Dialect dialect, int depth) {
  using Kind = Value::Kind;
  // The root has depth 0 and each array or object adds one, so a value at kMaxDepth is still
  // written and one below it fails the whole text. The limit also bounds the recursion.
  if (depth > ByteStream::kMaxDepth) return false;
  const Kind kind = value.GetKind();
  // Doubles are the same in both dialects, so they are settled before the split.
  if (kind == Kind::Double) {
    PutNumber(out, value.AsDouble());
    return true;
  }
  if (dialect == JsonWriter::Dialect::Server) {
    switch (kind) {
      case Kind::Text: PutString(out, value.TextView()); return true;
      case Kind::Object: return PutMembers(out, value.AsObjectRef().Members(), dialect, depth);
      // Only the dense values of the array reach the text.
      case Kind::Amf3Array: return PutItems(out, value.Amf3ArrayToRead().DenseValues(), dialect, depth);
      case Kind::Map:
      case Kind::HashTable: return PutMembers(out, value.Entries(), dialect, depth);
      case Kind::TextMap: return PutTextMembers(out, value.TextEntries());
      case Kind::Array:
      case Kind::List:
      case Kind::ArrayList: return PutItems(out, value.Items(), dialect, depth);
      case Kind::Bytes: return PutBytes(out, value.ByteItems());
      case Kind::Null: out.Append("null"); return true;
      case Kind::Boolean: out.Append(value.AsBool() ? "true" : "false"); return true;
      default: PutNumber(out, Convert::ToDouble(value)); return true;  // a character has no conversion
    }
  }
  switch (kind) {
    case Kind::Null: out.Append("null"); return true;
    case Kind::Array: return PutItems(out, value.Items(), dialect, depth);
    case Kind::Bytes: return PutBytes(out, value.ByteItems());
    case Kind::Text: PutString(out, value.TextView()); return true;
    // A character becomes a text of one code point and takes the same path as any text, so a
    // quotation mark is written as an escaped one between quotes.
    case Kind::Char: {
      std::string one;
      Utf8::AppendCodePoint(one, value.AsChar());
      PutString(out, one);
      return true;
    }
    case Kind::HashTable: return PutMembers(out, value.Entries(), dialect, depth);
    case Kind::TextMap: return PutTextMembers(out, value.TextEntries());
    case Kind::ArrayList: return PutItems(out, value.Items(), dialect, depth);
    case Kind::Boolean: out.Append(value.AsBool() ? "true" : "false"); return true;
    default:
      if (value.IsNumber()) {
        PutNumber(out, Convert::ToDouble(value));
        return true;
      }
      return false;  // lists, maps and the AMF values are not this codec's
  }
}

}  // namespace

// Appends to out rather than replacing it. The result is taken before the Sink is destroyed, and
// its destructor then trims the string on both paths.
bool JsonWriter::Write(std::string& out, const Value& value, Dialect dialect) {
  Sink sink(out);
  size_t mark = sink.Length();
  if (PutValue(sink, value, dialect, 0)) return true;
  // If out held "ab" before the call, mark is 2 and out is "ab" again after a failure.
  sink.Truncate(mark);  // nothing partial
  return false;
}

// Appends the text with its quotation marks.
void JsonWriter::WriteString(std::string& out, std::string_view text) {
  Sink sink(out);
  PutString(sink, text);
}

void JsonWriter::WriteNumber(std::string& out, double value) {
  Sink sink(out);
  PutNumber(sink, value);
}

}  // namespace jx
