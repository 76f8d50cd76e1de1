/*
 * Turns JSON text into a tree of Values by recursive descent and leaves the encoding to
 * JsonWriter. Decode first stores a copy of the text, then runs a Parser without holding the lock,
 * and last records whether the top-level value could be read; the error queries look at that
 * shared state afterwards. The Parser's methods share one position, each starting where the one
 * before it stopped. A broken container or string comes back as null, while excessive nesting ends
 * the whole parse.
 */
#include "Assets/JXGameCore/Codecs/JsonCodec.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"
#include "Assets/JXGameCore/Codecs/JsonWriter.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

namespace {

using T = JsonTokenizer;

// Kept as written in place of a \u escape's character: prefix, the four characters, suffix.
constexpr std::string_view kEscapePrefix = "\\u";
constexpr std::string_view kEscapeSuffix = "";

// Thrown to leave all levels of recursion at once; Decode turns it into null with error index 0.
struct TooDeep {};

struct State {
  std::mutex mutex;
  int lastErrorIndex = -1;
  std::string lastText;
};

State& GetState() {
  static State state;
  return state;
}

struct Parser {
  std::string_view s;
  size_t pos = 0;

  // ok turns false only for a token that cannot start a value.
  Value ParseValue(bool& ok, int depth) {
    pos = T::SkipWhite(s, pos);
    switch (T::Peek(s, pos)) {
      case T::CurlyOpen: return ParseObject(depth + 1);
      case T::SquaredOpen: return ParseArray(depth + 1);
      case T::String: return ParseString();
      case T::Number: return ParseNumber();
      case T::True: pos += 4; return true;
      case T::False: pos += 5; return false;
      case T::Null: pos += 4; return {};
      default: ok = false; return {};
    }
  }

  // Null when the object fails; the caller goes on from where it stopped.
  Value ParseObject(int depth) {
    // The outermost container has depth 1, so kMaxDepth nested levels pass and one more throws.
    if (depth > ByteStream::kMaxDepth) throw TooDeep{};
    ++pos;
    Value result = Value::MakeHashTable();
    ValueMap& map = result.Entries();
    for (;;) {
      pos = T::SkipWhite(s, pos);
      int token = T::Peek(s, pos);
      if (token == T::Comma) {
        ++pos;
        continue;
      }
      if (token == T::None) return {};
      if (token == T::CurlyClose) {
        ++pos;
        return result;
      }
      Value name = ParseString();
      if (name.IsNull()) return {};
      if (T::NextToken(s, pos) != T::Colon) return {};
      // A fresh flag for each entry keeps the failure local: for {"a":]} the object becomes null,
      // the caller's ok stays true and Decode records success.
      bool ok = true;
      Value v = ParseValue(ok, depth);
      if (!ok) return {};
      map.Set(name.AsText(), std::move(v));
    }
  }

  Value ParseArray(int depth) {
    if (depth > ByteStream::kMaxDepth) throw TooDeep{};
    ++pos;
    Value result = Value::MakeArrayList();
    ValueList& list = result.Items();
    for (;;) {
      pos = T::SkipWhite(s, pos);
      int token = T::Peek(s, pos);
      // Commas are skipped, neither counted nor demanded: [1,,2,] and [1 2] both give two items.
      if (token == T::Comma) {
        ++pos;
        continue;
      }
      if (token == T::None) return {};
      if (token == T::SquaredClose) {
        ++pos;
        return result;
      }
      bool ok = true;
      Value v = ParseValue(ok, depth);
      if (!ok) return {};
      list.push_back(std::move(v));
    }
  }

  // Null for an unterminated string, a dangling backslash or fewer than four characters after u.
  Value ParseString() {
    pos = T::SkipWhite(s, pos);
    ++pos;
    std::string out;
    const size_t n = s.size();
    const auto* end = reinterpret_cast<const unsigned char*>(s.data() + n);
    while (pos < n) {
      size_t run = T::PlainRunEnd(s, pos);
      out.append(s.data() + pos, run - pos);
      pos = run;
      if (pos >= n) break;
      unsigned char c = static_cast<unsigned char>(s[pos]);
      if (c == '"') {
        ++pos;
        return Value(std::move(out));
      }
      if (c >= 0x80) {
        Utf8::CopyOne(out, s, pos);
        continue;
      }
      // Neither a quote nor a byte from 0x80 up ended the run, so this one is taken as the
      // backslash of an escape.
      ++pos;
      if (pos >= n) break;
      char e = s[pos++];
      if (char plain = T::SimpleEscape(e)) {
        out += plain;
        continue;
      }
      switch (e) {
        case 'u': {
          // Four characters, as they stand.
          auto* p = reinterpret_cast<const unsigned char*>(s.data() + pos);
          auto* start = p;
          // Counts characters, not bytes, and does not check that they are hex digits.
          int chars = 0;
          while (chars < 4 && p < end) {
            Utf8::Next(p, end);
            ++chars;
          }
          if (chars < 4) return {};
          out += kEscapePrefix;
          Utf8::AppendRepaired(out, reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
          out += kEscapeSuffix;
          pos += static_cast<size_t>(p - start);
          break;
        }
        // Any other escape adds nothing; its backslash and character are both dropped.
        default: break;
      }
    }
    return {};
  }

  // Tries three readers in turn, each taking what the one before declined: ReadPlainNumber,
  // from_chars, then Convert on the whole run of number characters.
  Value ParseNumber() {
    const char* first = s.data() + pos;
    double v = 0;
    if (const char* stop = T::ReadPlainNumber(first, s.data() + s.size(), v)) {
      pos = static_cast<size_t>(stop - s.data());
      return v;
    }
    // Where the plain parse ends the run of number characters too, it read all of it.
    auto r = std::from_chars(first, s.data() + s.size(), v);
    // from_chars stops without an error at the first character it cannot use: in 1.5-2 it reads
    // 1.5 and halts at the minus, a number character, so the whole run goes to Convert. It also
    // accepts spellings of infinity and NaN, which isfinite keeps out.
    if (r.ec == std::errc() && std::isfinite(v) && (r.ptr == s.data() + s.size() || !T::IsNumberChar(*r.ptr))) {
      pos = static_cast<size_t>(r.ptr - s.data());
      return v;
    }
    size_t end = T::NumberEnd(s, pos);
    const char* last = s.data() + end;
    pos = end;
    return Convert::ParseDouble(std::string_view(first, static_cast<size_t>(last - first)),
                                Convert::NumberStyle::Float);
  }
};

// Keeps a cut from splitting a UTF-8 sequence.
size_t LeadByteAtOrBefore(std::string_view t, size_t i) {
  while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

Value JsonCodec::Decode(std::string_view text) {
  State& state = GetState();
  {
    // The copy serves GetLastErrorSnippet, since the caller's text may be gone by then. This lock
    // must end with its block, because the same mutex is locked again after the parse.
    std::lock_guard lock(state.mutex);
    state.lastText.assign(text);
  }
  Parser p;
  p.s = text;
  bool ok = true;
  Value v;
  try {
    v = p.ParseValue(ok, 0);
  } catch (const TooDeep&) {
    ok = false;
    v = Value();
  }
  std::lock_guard lock(state.mutex);
  state.lastErrorIndex = ok ? -1 : 0;  // the top-level parse starts at 0
  return v;
}

std::optional<std::string> JsonCodec::Encode(const Value& value) {
  std::string out;
  out.reserve(2000);
  if (!JsonWriter::Write(out, value, JsonWriter::Dialect::Codec)) return std::nullopt;
  return out;
}

Value JsonCodec::DecodeArray(std::string_view text) {
  Value v = Decode(text);
  // A text of another kind gives null here, yet LastDecodeSuccessful still returns true if it
  // parsed.
  return v.GetKind() == Value::Kind::ArrayList ? v : Value();
}

Value JsonCodec::DecodeObject(std::string_view text) {
  Value v = Decode(text);
  return v.GetKind() == Value::Kind::HashTable ? v : Value();
}

bool JsonCodec::LastDecodeSuccessful() { return GetLastErrorIndex() == -1; }

int JsonCodec::GetLastErrorIndex() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return state.lastErrorIndex;
}

std::string JsonCodec::GetLastErrorSnippet() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  int i = state.lastErrorIndex;
  const std::string& t = state.lastText;
  // Without the check for an empty text, t.size() - 1 below would wrap to a huge value.
  if (i == -1 || t.empty()) return {};
  size_t start = LeadByteAtOrBefore(t, static_cast<size_t>(i >= 5 ? i - 5 : 0));
  // With index 0, a 40-byte ASCII text gives bytes 0 to 15, and a 5-byte one is given whole, last
  // being clamped to 4.
  size_t last = static_cast<size_t>(i) + 15;
  if (last >= t.size()) last = t.size() - 1;
  size_t end = last + 1;
  while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
  if (start >= end) return {};
  return t.substr(start, end - start);
}

bool JsonCodec::WriteObjectOrArray(const Value& value, std::string& builder) {
  // Checked before writing, so a scalar leaves the builder untouched.
  if (value.GetKind() != Value::Kind::HashTable && value.GetKind() != Value::Kind::ArrayList) return false;
  return JsonWriter::Write(builder, value, JsonWriter::Dialect::Codec);
}

}  // namespace jx
