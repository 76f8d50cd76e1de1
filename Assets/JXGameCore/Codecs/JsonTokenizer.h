#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jx {

// The tokenizer both JSON codecs are built on. Keywords match as prefixes ("true1" is true, then
// the number 1); a minus sign or a digit starts a number.
class JsonTokenizer {
 public:
  enum Token : int {
    None = 0,  // end of input or any other character
    CurlyOpen = 1,
    CurlyClose = 2,
    SquaredOpen = 3,
    SquaredClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
  };

  // JSON's white space: space, tab, line feed, carriage return.
  static bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Digits, signs, the decimal point and both cases of the exponent letter.
  static bool IsNumberChar(char c) { return kTokenOf[static_cast<unsigned char>(c)] == Number || kNumberExtra[static_cast<unsigned char>(c)]; }
  static size_t SkipWhite(std::string_view s, size_t pos) {
    if (pos < s.size() && !IsWhite(s[pos])) return pos;  // most tokens follow without white space
    return SkipWhiteRun(s, pos);
  }
  // End of the run of characters other than the quotation mark, the backslash and non-ASCII bytes.
  static size_t PlainRunEnd(std::string_view s, size_t pos);
  // End of the run of characters other than the quotation mark and the backslash.
  static size_t UnescapedRunEnd(std::string_view s, size_t pos);
  // The token at pos (white space skipped) without consuming it; keywords need their letters.
  static int Peek(std::string_view s, size_t pos) {
    pos = SkipWhite(s, pos);
    if (pos >= s.size()) return None;
    int token = kTokenOf[static_cast<unsigned char>(s[pos])];
    return token >= 0 ? token : PeekKeyword(s, pos);
  }
  static int NextToken(std::string_view s, size_t& pos);
  static int LookAhead(std::string_view s, size_t pos) { return NextToken(s, pos); }
  // End of the run of number characters from pos.
  static size_t NumberEnd(std::string_view s, size_t pos) {
    while (pos < s.size() && IsNumberChar(s[pos])) ++pos;
    return pos;
  }
  // A number in its plain form (an optional minus sign, digits without a leading zero, an optional
  // fraction and exponent) with at most 19 significant digits and a small exponent, computed
  // exactly in one pass: the same double from_chars gives. Gives the end of the number, or null
  // for anything else (and where another number character follows), which from_chars decides.
  static const char* ReadPlainNumber(const char* p, const char* end, double& value);
  // Four characters as a hexadecimal number, white space around it allowed.
  static bool ParseHex4(const char* p, uint32_t& value);
  // The character a one-letter escape stands for (\" \\ \/ \b \f \n \r \t), or 0 for any other.
  static char SimpleEscape(char e) {
    switch (e) {
      case '"': case '\\': case '/': return e;
      case 'b': return '\b';
      case 'f': return '\f';
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      default: return 0;
    }
  }
  static size_t SkipWhiteRun(std::string_view s, size_t pos);
  static int PeekKeyword(std::string_view s, size_t pos);
  // The token each character starts, -1 where a keyword may follow.
  static const signed char kTokenOf[256];
  // '+', '.', 'e' and 'E': the number characters that cannot start one.
  static const bool kNumberExtra[256];
  static size_t KeywordLength(int token) { return token == False ? 5 : 4; }
};

}  // namespace jx
