#pragma once
#include <string>

#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace game {

// A picture of the game's resources kept as a PNG in the persistent data folder, written once
// (an existing file is never rewritten), and shared from there to the messaging app's timeline.
//
//   ShareImageExport::ShareImage();  // the image share hands it over 1.6 s later
//
// A picture that is missing or cannot be read writes no file: the share then gets a path
// without a file, which the image share refuses with a log line.
class ShareImageExport : public jx::Singleton<ShareImageExport> {
 public:
  static constexpr const char* kExportFileName = "share_picture.png";
  static constexpr const char* kPictureResource = "default_image_to_share.png";
  static constexpr float kShareDelaySeconds = 0.8f;

  static std::string ExportPath();
  static void ExportIfMissing();
  // Starts the share on the singleton and returns at once.
  static void ShareImage();

  // The export runs here, before the share's wait ends.
  void Start() override { ExportIfMissing(); }

 private:
  // Takes the path by value: it outlives the caller's text.
  engine::IEnumerator ShareLater(std::string path);
};

}  // namespace game
