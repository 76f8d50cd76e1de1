/*
 * Cuts a text at a separator into views that borrow the caller's bytes, and copies a piece without
 * its removed parts.
 */
#include "Assets/JXGameCore/Codecs/TextParse.h"

namespace jx {

std::vector<std::string_view> TextParse::Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // Here start may equal the text's size, so "1," gives "1" and then an empty piece.
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string TextParse::Clean(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  while (!piece.empty()) {
    size_t at = piece.find(RemovedText);
    if (at == std::string_view::npos) {
      out += piece;
      break;
    }
    out += piece.substr(0, at);
    // Progress relies on RemovedText not being empty: an empty one would match at 0 forever.
    piece.remove_prefix(at + RemovedText.size());
  }
  return out;
}

}  // namespace jx
