#include "Assets/JXGameCore/Codecs/ServerJson.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/BlockPool.h"
#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/JsonDigits.h"
#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"
#include "Assets/JXGameCore/Codecs/JsonWriter.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

namespace {

using T = JsonTokenizer;

using Member = std::pair<std::string_view, Value>;

// The elements and members of every open container, each kind on one stack (the innermost
// container's on top), so that a container is allocated once at its final size from values that
// are still in cache. A member's name is a view of the text, or of `names` when it was decoded.
// Each thread keeps one set from decode to decode, so that the stacks are grown once, not per text.
struct Stacks {
  std::vector<Value> items;
  std::vector<Member> members;
  std::deque<std::string> names;  // never moves what it holds
  std::vector<Member> spill;      // the members of an object that takes the general path
  bool busy = false;

  // Empties the stacks, and gives back what a very big text made them take.
  void Release() {
    constexpr size_t kKept = 1 << 14;
    items.clear();
    members.clear();
    names.clear();
    spill.clear();
    if (items.capacity() > kKept) std::vector<Value>().swap(items);
    if (members.capacity() > kKept) std::vector<Member>().swap(members);
    if (spill.capacity() > kKept) std::vector<Member>().swap(spill);
    busy = false;
  }
};

struct Parser {
  explicit Parser(Stacks& stacks)
      : items(stacks.items), members(stacks.members), names(stacks.names), spill(stacks.spill) {}

  std::string_view s;
  size_t pos = 0;
  bool ok = true;
  std::vector<Value>& items;
  std::vector<Member>& members;
  std::deque<std::string>& names;
  std::vector<Member>& spill;

  // Below this many members a map is searched linearly and never hashes, so distinct names can be
  // handed over without their hashes.
  static constexpr size_t kDistinctBelow = 32;

  Value Fail() {
    ok = false;
    return {};
  }

  // White space is at most a space; everything above it starts a token, and is the common case,
  // then a single space (after a colon).
  size_t Skip(size_t at) const {
    const size_t n = s.size();
    if (at < n) {
      auto c = static_cast<unsigned char>(s[at]);
      if (c > ' ') return at;
      if (c == ' ' && at + 1 < n && static_cast<unsigned char>(s[at + 1]) > ' ') return at + 1;
    }
    return T::SkipWhiteRun(s, at);
  }

  // The token at pos, which is past any white space.
  int TokenHere() const {
    if (pos >= s.size()) return T::None;
    int token = T::kTokenOf[static_cast<unsigned char>(s[pos])];
    return token >= 0 ? token : T::PeekKeyword(s, pos);
  }

  Value ParseValue(int depth) {
    pos = Skip(pos);
    return ParseToken(TokenHere(), depth);
  }

  // A value whose first token (at pos, after white space) is known.
  Value ParseToken(int token, int depth) {
    switch (token) {
      case T::CurlyOpen: return ParseObject(depth + 1);
      case T::SquaredOpen: return ParseArray(depth + 1);
      case T::String: {
        std::string_view plain;
        if (ReadPlainString(plain)) return Value(plain);
        std::string text;
        switch (ReadString(text)) {
          case Read::Ok: return Value(std::move(text));
          case Read::BadEscape: ok = false; return Value(std::string());
          case Read::Failed: break;
        }
        return Fail();
      }
      case T::Number: return ParseNumber();
      case T::True: pos += 4; return true;
      case T::False: pos += 5; return false;
      case T::Null: pos += 4; return {};
      default: return Fail();
    }
  }

  Value ParseObject(int depth) {
    if (depth > ByteStream::kMaxDepth) return Fail();
    const size_t base = members.size();
    ++pos;  // the opening brace
    for (;;) {
      pos = Skip(pos);
      int token = TokenHere();
      if (token == T::Comma) {
        ++pos;
        continue;
      }
      if (token == T::None) return Fail();
      if (token == T::CurlyClose) {
        ++pos;
        return CloseObject(base);
      }
      // Whatever the token, its first character is taken as the opening quote of the name.
      std::string_view name;
      if (!ReadName(name)) return Fail();
      pos = Skip(pos);
      if (pos >= s.size() || s[pos] != ':') return Fail();
      ++pos;
      pos = Skip(pos);
      int valueToken = TokenHere();
      if (valueToken == T::Number) {
        double number = ReadNumber();  // straight into place, as in arrays
        if (!ok) return Fail();
        members.emplace_back(name, number);
        continue;
      }
      Value v = ParseToken(valueToken, depth);
      if (!ok) return Fail();
      members.emplace_back(name, std::move(v));
    }
  }

  // The members from base on (the top of the stack) as one map; a repeated name keeps the last
  // value in the first one's place.
  Value CloseObject(size_t base) {
    Value map = Value::MakeMap();
    ValueMap& entries = map.Entries();
    const size_t n = members.size() - base;
    Member* first = members.data() + base;
    if (n < kDistinctBelow && Distinct(first, n)) {
      entries.AssignDistinct(n, [first](size_t i) {
        return ValueMap::Distinct{first[i].first, first[i].second, 0};
      });
    } else {
      spill.assign(std::make_move_iterator(members.begin() + static_cast<ptrdiff_t>(base)),
                   std::make_move_iterator(members.end()));
      entries.SetAll(spill);
      spill.clear();
    }
    members.resize(base);
    return map;
  }

  // Whether no name occurs twice among the n members, comparing a cheap tag (the length and the
  // first and last bytes) before the bytes.
  static bool Distinct(const Member* m, size_t n) {
    uint64_t tags[kDistinctBelow];
    for (size_t i = 0; i < n; ++i) {
      std::string_view name = m[i].first;
      tags[i] = name.empty() ? 0
                             : uint64_t{name.size()} | (uint64_t{static_cast<unsigned char>(name.front())} << 48) |
                                   (uint64_t{static_cast<unsigned char>(name.back())} << 56);
      for (size_t j = 0; j < i; ++j) {
        if (tags[j] == tags[i] && m[j].first == name) return false;
      }
    }
    return true;
  }

  Value ParseArray(int depth) {
    if (depth > ByteStream::kMaxDepth) return Fail();
    const size_t base = items.size();
    ++pos;  // the opening bracket
    for (;;) {
      pos = Skip(pos);
      int token = TokenHere();
      if (token == T::Comma) {
        ++pos;
        continue;
      }
      if (token == T::None) return Fail();
      if (token == T::Number) {
        // The commonest element goes straight into its place, and so do the numbers that follow
        // it with just a comma between.
        for (;;) {
          double v = ReadNumber();
          if (!ok) return Fail();
          items.emplace_back(v);
          if (s.size() - pos < 2 || s[pos] != ',' || T::kTokenOf[static_cast<unsigned char>(s[pos + 1])] != T::Number) {
            break;
          }
          ++pos;
        }
        if (pos < s.size() && s[pos] == ']') {
          ++pos;
          return CloseArray(base);
        }
        continue;
      }
      if (token == T::SquaredClose) {
        ++pos;
        return CloseArray(base);
      }
      Value v = ParseToken(token, depth);
      if (!ok) return Fail();
      items.push_back(std::move(v));
    }
  }

  // The elements from base on (the top of the stack) as one list.
  Value CloseArray(size_t base) {
    Value list = Value::MakeSequence(Value::Kind::List, items.data() + base, items.size() - base);
    items.resize(base);
    return list;
  }

  // A text at pos (past any white space) that needs no decoding: no escape, and valid UTF-8 up to
  // the closing quote. Gives it as a view of the input and moves past it; anything else leaves pos
  // where it was, for ReadString.
  bool ReadPlainString(std::string_view& out) {
    const size_t start = pos + 1;  // past the opening quote, whatever character it is
    size_t end = T::PlainRunEnd(s, start);
    if (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) {
      end = T::UnescapedRunEnd(s, end);
      if (end >= s.size() || s[end] != '"' || !Utf8::IsValid(s.substr(start, end - start))) return false;
    } else if (end >= s.size() || s[end] != '"') {
      return false;
    }
    out = s.substr(start, end - start);
    pos = end + 1;
    return true;
  }

  // A member's name: a view of the input, or the decoded text kept in names.
  bool ReadName(std::string_view& name) {
    if (ReadPlainString(name)) return true;
    std::string& decoded = names.emplace_back();
    if (ReadString(decoded) != Read::Ok) return false;
    name = decoded;
    return true;
  }

  // A \u escape at pos (just past the u, four characters available): its character, a pair of
  // escapes for one character outside the basic plane combined, a lone surrogate as U+FFFD.
  bool AppendEscapedChar(std::string& out) {
    uint32_t unit;
    if (!T::ParseHex4(s.data() + pos, unit)) return false;
    pos += 4;
    if (unit >= 0xD800 && unit <= 0xDBFF && s.size() - pos >= 6 && s[pos] == '\\' && s[pos + 1] == 'u') {
      uint32_t low;
      if (T::ParseHex4(s.data() + pos + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
        pos += 6;
        Utf8::AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        return true;
      }
    }
    Utf8::AppendCodePoint(out, unit);  // a lone surrogate becomes U+FFFD
    return true;
  }

  enum class Read { Ok, Failed, BadEscape };

  // From pos, which is past any white space.
  Read ReadString(std::string& out) {
    ++pos;  // the opening quote, whatever character it is
    const size_t n = s.size();
    while (pos < n) {
      // The plain run up to the next quote, backslash or non-ASCII byte.
      size_t run = T::PlainRunEnd(s, pos);
      out.append(s.data() + pos, run - pos);
      pos = run;
      if (pos >= n) break;
      unsigned char c = static_cast<unsigned char>(s[pos]);
      if (c == '"') {
        ++pos;
        return Read::Ok;
      }
      if (c >= 0x80) {
        // Text outside ASCII comes in runs: copy the valid part of the run at once (a character
        // never holds a quote or a backslash byte), and repair what follows it one at a time.
        size_t end = T::UnescapedRunEnd(s, pos);
        size_t valid = Utf8::ValidLength(s.data() + pos, end - pos);
        out.append(s.data() + pos, valid);
        pos += valid;
        if (pos < end) Utf8::CopyOne(out, s, pos);
        continue;
      }
      // A backslash.
      ++pos;
      if (pos >= n) break;
      char e = s[pos++];
      if (char plain = T::SimpleEscape(e)) {
        out += plain;
        continue;
      }
      switch (e) {
        case 'u':
          if (n - pos < 4) return Read::Failed;
          if (!AppendEscapedChar(out)) return Read::BadEscape;
          break;
        default: break;  // any other escaped character is dropped with its backslash
      }
    }
    return Read::Failed;  // no closing quote
  }

  // The number at pos; a failure clears ok. The commonest numbers are read in place, without a
  // call.
  [[gnu::always_inline]] double ReadNumber() {
#if defined(JX_JSON_SHORT_NUMBERS)
    const char* first = s.data() + pos;
    const bool negative = *first == '-';
    const char* digits = first + negative;
    double v;
    if (s.data() + s.size() - digits >= json_digits::kShortSpan) {
      if (const char* stop = json_digits::ReadShortNumber(digits, negative, v)) {
        pos = static_cast<size_t>(stop - s.data());
        return v;
      }
    }
#endif
    return ReadAnyNumber();
  }

  [[gnu::noinline]] double ReadAnyNumber() {
    const char* first = s.data() + pos;
    double v = 0;
    if (const char* stop = T::ReadPlainNumber(first, s.data() + s.size(), v)) {
      pos = static_cast<size_t>(stop - s.data());
      return v;
    }
    // Where the plain parse ends the run of number characters too, it read all of it.
    auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec == std::errc() && std::isfinite(v) && (r.ptr == s.data() + s.size() || !T::IsNumberChar(*r.ptr))) {
      pos = static_cast<size_t>(r.ptr - s.data());
      return v;
    }
    size_t end = T::NumberEnd(s, pos);
    const char* last = s.data() + end;
    pos = end;
    // Everything else (a trailing sign, overflow, underflow, junk) the full parser decides.
    if (!Convert::TryParseDouble(std::string_view(first, static_cast<size_t>(last - first)),
                                 Convert::NumberStyle::Any, v)) {
      ok = false;
      return 0.0;
    }
    return v;
  }

  Value ParseNumber() { return ReadNumber(); }
};

}  // namespace

Value ServerJson::Decode(std::string_view text, bool& success) {
  BlockPool::ArenaScope arena;  // the tree is built in this thread's arena
  static thread_local Stacks shared;
  // A decode never starts another, but a set of stacks in use is never shared.
  std::optional<Stacks> own;
  Stacks& stacks = shared.busy ? own.emplace() : shared;
  stacks.busy = true;
  struct Done {
    Stacks& stacks;
    ~Done() { stacks.Release(); }  // also when an allocation fails midway
  } done{stacks};
  Parser p(stacks);
  p.s = text;
  Value v = p.ParseValue(0);
  success = p.ok;
  return v;
}

Value ServerJson::Decode(std::string_view text) {
  bool success = true;
  return Decode(text, success);
}

std::optional<std::string> ServerJson::Encode(const Value& value) {
  std::string out;
  out.reserve(2000);
  if (!JsonWriter::Write(out, value, JsonWriter::Dialect::Server)) return std::nullopt;
  return out;
}

}  // namespace jx
