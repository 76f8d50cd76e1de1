#include "Assets/JXGameCore/Codecs/JsonWriter.h"

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

namespace {

const char kHex[] = "0123456789abcdef";

void AppendUnitEscape(std::string& out, uint32_t unit) {
  char e[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(e, 6);
}

// Characters 32..126 other than the quotation mark and the backslash stand as they are.
bool IsPlain(unsigned char c) { return c >= 32 && c <= 126 && c != '"' && c != '\\'; }

}  // namespace

bool JsonWriter::Write(std::string& out, const Value& value, Dialect dialect) {
  size_t mark = out.size();
  if (WriteAt(out, value, dialect, 0)) return true;
  out.resize(mark);  // nothing partial
  return false;
}

void JsonWriter::WriteString(std::string& out, std::string_view text) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const auto* run = p;
    while (run < end && IsPlain(*run)) ++run;
    out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
    p = run;
    if (p >= end) break;
    unsigned char c = *p;
    switch (c) {
      case '"': out += "\\\""; ++p; continue;
      case '\\': out += "\\\\"; ++p; continue;
      case '\b': out += "\\b"; ++p; continue;
      case '\t': out += "\\t"; ++p; continue;
      case '\n': out += "\\n"; ++p; continue;
      case '\f': out += "\\f"; ++p; continue;
      case '\r': out += "\\r"; ++p; continue;
      default: break;
    }
    uint32_t cp = c < 0x80 ? (++p, c) : Utf8::Next(p, end);
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      AppendUnitEscape(out, 0xD800 + (cp >> 10));
      AppendUnitEscape(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnitEscape(out, cp);
    }
  }
  out += '"';
}

void JsonWriter::WriteNumber(std::string& out, double value) { Convert::AppendGeneral(out, value); }

bool JsonWriter::WriteAt(std::string& out, const Value& value, Dialect dialect, int depth) {
  using Kind = Value::Kind;
  auto writeItems = [&](const ValueList& items) {
    out += '[';
    bool first = true;
    for (const Value& v : items) {
      if (!first) out += ',';
      first = false;
      if (!WriteAt(out, v, dialect, depth + 1)) return false;
    }
    out += ']';
    return true;
  };
  auto writeBytes = [&](const std::vector<uint8_t>& bytes) {
    out += '[';
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i) out += ',';
      WriteNumber(out, bytes[i]);
    }
    out += ']';
    return true;
  };
  auto writeMembers = [&](const ValueMap& members) {
    out += '{';
    bool first = true;
    for (const auto& [name, v] : members) {
      if (!first) out += ',';
      first = false;
      WriteString(out, name);
      out += ':';
      if (!WriteAt(out, v, dialect, depth + 1)) return false;
    }
    out += '}';
    return true;
  };
  auto writeTextMembers = [&](const TextMap& members) {
    out += '{';
    bool first = true;
    for (const auto& [name, text] : members) {
      if (!first) out += ',';
      first = false;
      WriteString(out, name);
      out += ':';
      WriteString(out, text);
    }
    out += '}';
    return true;
  };

  if (depth > ByteStream::kMaxDepth) return false;
  const Kind kind = value.GetKind();
  if (dialect == Dialect::Server) {
    switch (kind) {
      case Kind::Text: WriteString(out, value.AsText()); return true;
      case Kind::Object: return writeMembers(value.AsObject()->Members());
      case Kind::Amf3Array: return writeItems(value.AsAmf3Array()->DenseValues());
      case Kind::Map:
      case Kind::HashTable: return writeMembers(value.Entries());
      case Kind::TextMap: return writeTextMembers(value.TextEntries());
      case Kind::Array:
      case Kind::List:
      case Kind::ArrayList: return writeItems(value.Items());
      case Kind::Bytes: return writeBytes(value.ByteItems());
      case Kind::Null: out += "null"; return true;
      case Kind::Boolean: out += value.AsBool() ? "true" : "false"; return true;
      default: WriteNumber(out, Convert::ToDouble(value)); return true;  // a character has no conversion
    }
  }
  switch (kind) {
    case Kind::Null: out += "null"; return true;
    case Kind::Array: return writeItems(value.Items());
    case Kind::Bytes: return writeBytes(value.ByteItems());
    case Kind::Text: WriteString(out, value.AsText()); return true;
    case Kind::Char: {
      std::string one;
      Utf8::AppendCodePoint(one, value.AsChar());
      WriteString(out, one);
      return true;
    }
    case Kind::HashTable: return writeMembers(value.Entries());
    case Kind::TextMap: return writeTextMembers(value.TextEntries());
    case Kind::ArrayList: return writeItems(value.Items());
    case Kind::Boolean: out += value.AsBool() ? "true" : "false"; return true;
    default:
      if (value.IsNumber()) {
        WriteNumber(out, Convert::ToDouble(value));
        return true;
      }
      return false;  // lists, maps and the AMF values are not this codec's
  }
}

}  // namespace jx
