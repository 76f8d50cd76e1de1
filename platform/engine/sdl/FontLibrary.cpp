/*
 * Locates up to two font files, opens them lazily per pixel size and chooses which one can draw a
 * text. Both constructors fill paths_ and then call Start, which brings up SDL_ttf and reports
 * what is absent. From then on an empty path means the face is unusable, and Pick and Open turn to
 * the other one. Fonts returned by Open stay owned by open_ until the destructor closes them, so
 * callers must not close them or keep them longer.
 */
#include "platform/engine/sdl/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <system_error>

#include "platform/engine/Debug.h"

namespace engine::sdl {
namespace {

// These three tables are indexed by Face: 0 is Latin, 1 is Cjk.
const char* const kDebianPath[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
const char* const kFaceName[2] = {"DejaVu Sans", "WenQuanYi Micro Hei"};
const char* const kPackage[2] = {"fonts-dejavu-core", "fonts-wqy-microhei"};

// Decodes one UTF-8 sequence; a broken one reads as U+FFFD and moves on by a byte.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload: five, four or three bits for one, two or three continuation
  // bytes. E4 B8 AD gives 4, then 0x138, then U+4E2D.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cont >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

}  // namespace

std::vector<std::filesystem::path> FontLibrary::SearchFolders() {
  std::vector<std::filesystem::path> dirs;
  // Relative values are ignored. The user's folders come before the system ones, so a user's copy
  // is found first.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    dirs.push_back(std::filesystem::path(xdg) / "fonts");
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    dirs.push_back(std::filesystem::path(home) / ".local/share/fonts");
    dirs.push_back(std::filesystem::path(home) / ".fonts");
  }
  dirs.push_back("/usr/local/share/fonts");
  dirs.push_back("/usr/share/fonts");
  return dirs;
}

std::filesystem::path FontLibrary::Find(const std::filesystem::path& debianPath,
                                        const std::vector<std::filesystem::path>& folders) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(debianPath, ec)) return debianPath;
  const auto name = debianPath.filename();
  for (const auto& dir : folders) {
    // A folder that cannot be opened ends only its own search; the next is still tried.
    std::filesystem::recursive_directory_iterator it(
        dir, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path();
    ec.clear();
  }
  return {};
}

FontLibrary::FontLibrary() {
  auto folders = SearchFolders();
  for (int f = 0; f < 2; ++f) paths_[f] = Find(kDebianPath[f], folders);
  Start();
}

FontLibrary::FontLibrary(const std::filesystem::path& latin, const std::filesystem::path& cjk) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(latin, ec)) paths_[Latin] = latin;
  if (std::filesystem::is_regular_file(cjk, ec)) paths_[Cjk] = cjk;
  Start();
}

void FontLibrary::Start() {
  if (TTF_Init() != 0) {
    Debug::LogError(std::string("text: SDL_ttf does not start: ") + TTF_GetError() + "; texts are not drawn");
    // With both paths empty, Open returns null before it reaches SDL_ttf.
    paths_[Latin].clear();
    paths_[Cjk].clear();
    return;
  }
  started_ = true;
  if (!HasAnyFont()) {
    Debug::LogError("text: no font found (" + std::string(kDebianPath[Latin]) + ", " + kDebianPath[Cjk] +
                    "; install fonts-dejavu-core and fonts-wqy-microhei); texts are not drawn");
    return;
  }
  // At least one path is set here, so when face f is missing the other, 1 - f, is present.
  for (int f = 0; f < 2; ++f)
    if (paths_[f].empty())
      Debug::LogWarning(std::string("text: font ") + kFaceName[f] + " not found (" + kDebianPath[f] +
                        ", package " + kPackage[f] + "); its texts draw with " + kFaceName[1 - f]);
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit, which runs only after a successful TTF_Init.
  for (auto& [key, font] : open_)
    if (font) TTF_CloseFont(font);
  if (started_) TTF_Quit();
}

TTF_Font* FontLibrary::Open(Face face, int pixelSize) {
  if (paths_[face].empty()) face = face == Latin ? Cjk : Latin;
  if (paths_[face].empty()) return nullptr;
  auto [it, fresh] = open_.try_emplace({face, pixelSize}, nullptr);
  if (fresh) {
    it->second = TTF_OpenFontIndex(paths_[face].c_str(), pixelSize, 0);
    // A failed open also drops the face, so later calls use the other one; this call still returns
    // null.
    if (!it->second) {
      Debug::LogError("text: cannot open " + paths_[face].string() + ": " + TTF_GetError() +
                      "; texts in it are not drawn");
      paths_[face].clear();  // one line, not one per text
      open_.erase(it);
      return nullptr;
    }
  }
  return it->second;
}

// The path is tested first because Open would substitute the other face and answer for the wrong
// font.
bool FontLibrary::Provides(Face face, char32_t c) {
  // Any size answers for the character set; 16 is the one kept for asking.
  TTF_Font* f = paths_[face].empty() ? nullptr : Open(face, 16);
  return f && TTF_GlyphIsProvided32(f, c);
}

FontLibrary::Face FontLibrary::Pick(std::string_view utf8) {
  if (paths_[Cjk].empty()) return Latin;
  if (paths_[Latin].empty()) return Cjk;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = NextCodepoint(utf8, i);
    if (c < 0x250) continue;  // Latin, Latin-1 and Latin Extended: DejaVu has them all
    // The first character that only Cjk has decides for the whole text; one that both or neither
    // has leaves it Latin.
    if (!Provides(Latin, c) && Provides(Cjk, c)) return Cjk;
  }
  return Latin;
}

const char* FontLibrary::FaceName(Face face) { return kFaceName[face]; }

FontLibrary::Face FontLibrary::Pick(std::string_view utf8, std::string_view faceName) {
  for (int f = 0; f < 2; ++f)
    if (!faceName.empty() && faceName == kFaceName[f] && !paths_[f].empty()) return static_cast<Face>(f);
  return Pick(utf8);
}

}  // namespace engine::sdl
