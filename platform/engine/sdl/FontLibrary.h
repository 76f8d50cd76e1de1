#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// The fonts texts are drawn with: a Latin face (DejaVu Sans) and a CJK face (WenQuanYi Micro
// Hei), found at their Debian paths or by file name below the usual font folders. Faces are opened
// per pixel size on first use.
class FontLibrary {
 public:
  enum Face { Latin = 0, Cjk = 1 };

  // Finds the fonts where Debian puts them, else by file name below SearchFolders().
  FontLibrary();
  // Those files (an empty or missing one: no such face).
  FontLibrary(const std::filesystem::path& latin, const std::filesystem::path& cjk);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The face that can draw the text: Latin unless it holds a character that only the CJK face
  // has. Falls back to whichever face exists.
  Face Pick(std::string_view utf8);
  // The face of that family name ("DejaVu Sans", "WenQuanYi Micro Hei") when it was found;
  // otherwise (or for an empty name) Pick(utf8).
  Face Pick(std::string_view utf8, std::string_view faceName);
  static const char* FaceName(Face face);
  // The face at that pixel size, or null when no font file was found.
  TTF_Font* Open(Face face, int pixelSize);
  bool HasAnyFont() const { return !paths_[Latin].empty() || !paths_[Cjk].empty(); }
  const std::filesystem::path& path(Face face) const { return paths_[face]; }

  // Where a face's file is looked for: the Debian path first, then the file name below each of
  // these folders. Tests point it elsewhere.
  static std::vector<std::filesystem::path> SearchFolders();
  static std::filesystem::path Find(const std::filesystem::path& debianPath,
                                    const std::vector<std::filesystem::path>& folders);

 private:
  bool Provides(Face face, char32_t c);
  void Start();

  std::filesystem::path paths_[2];
  std::map<std::pair<int, int>, TTF_Font*> open_;  // (face, size)
  bool started_ = false;
};

}  // namespace engine::sdl
