/*
 * Keeps registered prefabs, sprites and clips in one map per kind, and reads text assets from disk
 * anew on each request. Registering a path again replaces its entry, and a lookup that misses its
 * map returns null without a log line. LoadText checks the path as text first, then checks where
 * the file really lies. The maps have no lock, so registering and loading must not overlap across
 * threads.
 */
#include "platform/engine/Resources.h"

#include <fstream>
#include <unordered_map>

#include "platform/engine/Debug.h"
#include "platform/os/DataFolder.h"


namespace engine {
namespace {

struct Registry {
  std::unordered_map<std::string, Prefab> prefabs;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
  std::filesystem::path folder;
};

Registry& reg() {
  static Registry r;
  return r;
}

// A resource path is relative, uses '/', and names no parent folder.
bool SafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  // Goes part by part: "a/../b" is refused at its second part, while "a..b" is a single part and
  // passes.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (part == ".." || part == ".") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void Resources::RegisterPrefab(const std::string& path, std::function<GameObject*()> build) {
  reg().prefabs[path] = Prefab{path, std::move(build)};
}
void Resources::RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite) {
  reg().sprites[path] = std::move(sprite);
}
void Resources::RegisterClip(const std::string& path, std::shared_ptr<AudioClip> clip) {
  reg().clips[path] = std::move(clip);
}

const Prefab* Resources::LoadPrefab(const std::string& path) {
  auto it = reg().prefabs.find(path);
  // Points into the map: adding other paths leaves it valid, Clear does not.
  return it == reg().prefabs.end() ? nullptr : &it->second;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  auto it = reg().sprites.find(path);
  return it == reg().sprites.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& path) {
  auto it = reg().clips.find(path);
  return it == reg().clips.end() ? nullptr : it->second;
}

std::optional<TextAsset> Resources::LoadText(const std::string& path) {
  if (!SafePath(path)) {
    Debug::LogWarning("Resources: refused path '" + path + "'");
    return std::nullopt;
  }
  std::error_code ec;
  // The root is resolved as well because the test below compares path text: with a link in the
  // root itself, every resolved file would seem to lie outside.
  const std::filesystem::path root = std::filesystem::weakly_canonical(assetsFolder(), ec);
  for (const char* ext : {".txt", ".json", ".csv", ".tsv", ".bytes", ""}) {
    std::filesystem::path file = root / (path + ext);
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // A link inside the folder must not lead out of it.
    std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec) continue;
    // With root /data/assets, a link to /data/other/x gives "../other/x", whose first part is
    // "..".
    auto rel = real.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") {
      Debug::LogWarning("Resources: refused path '" + path + "' (outside the assets folder)");
      return std::nullopt;
    }
    std::ifstream in(real, std::ios::binary);
    if (!in) continue;
    return TextAsset{std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
  }
  return std::nullopt;
}

std::filesystem::path Resources::assetsFolder() {
  // A folder set here wins; setting an empty path brings back the platform's own. Clear leaves the
  // setting alone.
  if (!reg().folder.empty()) return reg().folder;
  return os::AssetsFolder();
}

void Resources::SetAssetsFolder(const std::filesystem::path& folder) { reg().folder = folder; }

void Resources::Clear() {
  reg().prefabs.clear();
  reg().sprites.clear();
  reg().clips.clear();
}

}  // namespace engine
