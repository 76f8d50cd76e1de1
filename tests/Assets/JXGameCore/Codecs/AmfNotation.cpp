/*
 * Turns a string of value notation into a tree of shared Node objects by recursive descent.
 * ParseNotation starts a cursor at offset 0, asks Value for one node and rejects text left over.
 * Value looks at the next character or word to pick the kind, and comes back to itself, directly
 * or through Members, for nested values. The methods share the cursor pos, which moves forward
 * except where a call argument turns out not to be a keyword. A mismatch throws, so the caller
 * never gets a partial tree.
 */
#include "AmfNotation.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx::test {

namespace {

struct Reader {
  const std::string& s;
  size_t pos = 0;

  [[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("notation: " + why + " at " + std::to_string(pos) + " in " + s);
  }
  void White() {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  // Skips white space even when the character does not match, so a failed Eat can still move pos,
  // but never past a token.
  bool Eat(char c) {
    White();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail(std::string("expected ") + c);
  }
  // Signs, dots and '$' count as word characters, so a number such as -1.5e+3d comes back whole
  // and Value sorts it by its first and last characters.
  std::string Word() {
    White();
    size_t start = pos;
    while (pos < s.size()) {
      char c = s[pos];
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' || c == '-' || c == '+') {
        ++pos;
      } else {
        break;
      }
    }
    if (start == pos) Fail("expected a word");
    return s.substr(start, pos - start);
  }
  // White space before the opening quote is skipped, while the text inside is taken byte for byte,
  // so raw UTF-8 passes through unchanged.
  std::string String() {
    Expect('"');
    std::string out;
    while (pos < s.size() && s[pos] != '"') {
      char c = s[pos++];
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = s[pos++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = static_cast<uint32_t>(std::stoul(s.substr(pos, 4), nullptr, 16));
          pos += 4;
          if (cp >= 0xD800 && cp <= 0xDBFF && s.compare(pos, 2, "\\u") == 0) {
            uint32_t low = static_cast<uint32_t>(std::stoul(s.substr(pos + 2, 4), nullptr, 16));
            pos += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          Utf8::AppendCodePoint(out, cp);
          break;
        }
        default: out += e; break;
      }
    }
    Expect('"');
    return out;
  }
  // Keeps the pairs in text order, duplicates included. A comma before the closing brace fails,
  // because String then expects a quote.
  std::vector<std::pair<std::string, NodePtr>> Members() {
    std::vector<std::pair<std::string, NodePtr>> out;
    Expect('{');
    if (Eat('}')) return out;
    do {
      std::string name = String();
      Expect(':');
      out.emplace_back(name, Value());
    } while (Eat(','));
    Expect('}');
    return out;
  }
  NodePtr Value() {
    White();
    auto n = std::make_shared<Node>();
    if (pos >= s.size()) Fail("expected a value");
    char c = s[pos];
    if (c == '"') {
      n->type = Node::Type::String;
      n->text = String();
      return n;
    }
    if (c == '[') {
      ++pos;
      n->type = Node::Type::Dense;
      if (!Eat(']')) {
        do n->items.push_back(Value());
        while (Eat(','));
        Expect(']');
      }
      return n;
    }
    if (c == '{') {
      n->type = Node::Type::Object;
      n->members = Members();
      n->hasDynamic = true;
      return n;
    }
    // The infinities are matched before the branch for digits and a leading minus, which would
    // otherwise keep -Infinity as a bare hex body.
    std::string w = Word();
    if (w == "undefined") n->type = Node::Type::Undefined;
    else if (w == "null") n->type = Node::Type::Null;
    else if (w == "true") n->type = Node::Type::True;
    else if (w == "false") n->type = Node::Type::False;
    else if (w == "NaN" || w == "Infinity" || w == "-Infinity") {
      n->type = Node::Type::Double;
      n->number = w == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                             : (w[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (w[0] == '$') {
      n->type = Node::Type::Ref;
      // The number starts after the four characters of "$ref", so $ref12 gives 12.
      n->integer = std::stoll(w.substr(4));
    } else if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-') {
      if (w.back() == 'd') {
        n->type = Node::Type::Double;
        n->number = std::strtod(w.c_str(), nullptr);
      } else if (w.find_first_not_of("-0123456789") == std::string::npos) {
        n->type = Node::Type::Integer;
        n->integer = std::stoll(w);
      } else {
        n->type = Node::Type::Call;  // a bare hex body
        n->text = w;
      }
    } else if (w == "Array") {
      n->type = Node::Type::Mixed;
      Expect('(');
      n->members = Members();
      Expect(',');
      // Only the items of the second argument are kept: Array({"a":1},[2]) ends as one Mixed node
      // with member a and item 2.
      NodePtr dense = Value();
      n->items = dense->items;
      Expect(')');
    } else if (w == "Obj") {
      n->type = Node::Type::Object;
      Expect('(');
      n->text = String();
      while (Eat(',')) {
        std::string key = Word();
        Expect('=');
        if (key == "sealed") n->sealed = Members();
        if (key == "dynamic") {
          n->members = Members();
          // Set even for dynamic={}, which keeps an empty dynamic part apart from an absent one.
          n->hasDynamic = true;
        }
      }
      Expect(')');
    } else {
      n->type = Node::Type::Call;
      n->text = w;
      if (Eat('(')) {
        if (!Eat(')')) {
          do {
            White();
            // An argument that starts with a letter may be a keyword or a value such as true. The
            // word is read on trial, and without a '=' after it pos goes back here and Value reads
            // it again.
            size_t save = pos;
            if (pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos]))) {
              std::string key = Word();
              if (Eat('=')) {
                n->keywords.emplace_back(key, Value());
                // Jumps to the loop condition, so the comma after a keyword argument is still
                // consumed.
                continue;
              }
            }
            pos = save;
            n->items.push_back(Value());
          } while (Eat(','));
          Expect(')');
        }
      }
    }
    return n;
  }
};

}  // namespace

NodePtr ParseNotation(const std::string& text) {
  Reader r{text};
  NodePtr n = r.Value();
  r.White();
  if (r.pos != text.size()) r.Fail("trailing text");
  return n;
}

}  // namespace jx::test
