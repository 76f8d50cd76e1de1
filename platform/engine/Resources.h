#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Sprite.h"

namespace engine {

class GameObject;

// A prefab is a builder: Instantiate runs it and places the object it returns.
struct Prefab {
  std::string path;
  std::function<GameObject*()> build;
};

struct TextAsset {
  std::string text;
};

// Assets by path: prefabs, sprites and clips registered by the game's content code, and text
// assets read from the assets folder. A path that would leave the assets folder is refused.
struct Resources {
  static void RegisterPrefab(const std::string& path, std::function<GameObject*()> build);
  static void RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite);
  static void RegisterClip(const std::string& path, std::shared_ptr<AudioClip> clip);

  static const Prefab* LoadPrefab(const std::string& path);
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  static std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  // path without extension; tries .txt, .json, .csv, .tsv, .bytes, then the bare name.
  static std::optional<TextAsset> LoadText(const std::string& path);

  static std::filesystem::path assetsFolder();
  static void SetAssetsFolder(const std::filesystem::path& folder);
  // Forgets every registered asset (tests).
  static void Clear();
};

}  // namespace engine
