/*
 * Copies a shipped picture into the persistent data folder as a PNG when the singleton starts, and
 * hands that file's path to the image share after a wait. The share is not told whether the export
 * worked; it gets only the path, which both sides take from ExportPath.
 */
#include "game/ui/ShareImageExport.h"

#include <filesystem>

#include "Assets/JXGameCore/ImageShare.h"
#include "game/ui/GameHud.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"

namespace game {

std::string ShareImageExport::ExportPath() {
  return engine::Application::persistentDataPath() + GameHud::kFractionSeparator + kExportFileName;
}

void ShareImageExport::ExportIfMissing() {
  const std::string path = ExportPath();
  std::error_code ec;
  // With an error code exists does not throw; a failed check counts as missing and the export goes
  // on.
  if (std::filesystem::exists(path, ec)) return;
  const auto bytes = os::ReadFile(os::AssetsFolder() / kPictureResource);
  engine::Texture2D picture(2, 2);  // LoadImage takes the picture's own size
  if (!bytes || !picture.LoadImage(*bytes)) {
    engine::Debug::LogWarning(std::string("share picture: ") + kPictureResource + " is missing or not a picture");
    return;
  }
  std::string error;
  // A failed write is only logged, so the next start tries again as long as no file exists.
  if (!os::WriteFileAtomic(path, picture.EncodeToPNG(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read,
                           &error))
    engine::Debug::LogWarning("share picture: " + path + " could not be written: " + error);
}

void ShareImageExport::ShareImage() {
  // The coroutine runs on the singleton, so without one no share starts.
  if (ShareImageExport* self = Instance()) self->StartCoroutine(self->ShareLater(ExportPath()));
}

engine::IEnumerator ShareImageExport::ShareLater(std::string path) {
  co_yield engine::WaitForSeconds(kShareDelaySeconds);
  jx::ImageShare::ShareScreenshot(path, jx::ImageShare::kSceneTimeline);
}

}  // namespace game
