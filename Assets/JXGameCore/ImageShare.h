#pragma once
// Shares a picture to the messaging app: ShareScreenshot reads the picture, scales it so that
// its longer side is at most 1200 pixels, writes it as a JPEG beside the source (".png" in the
// path becomes ".jpg"; a path without it is overwritten) and hands that file to the native share
// proxy 0.8 s of game time later.
//
//   jx::ImageShare::ShareScreenshot(exportPath, jx::ImageShare::kSceneTimeline);
//
// A file that cannot be read or is not a PNG or JPEG picture is logged, and nothing is written
// or shared. After the application's quit message the calls do nothing.
#include <memory>
#include <utility>
#include <string>

#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Texture2D.h"

namespace jx {

class ImageSharePlatform;

class ImageShare : public Singleton<ImageShare> {
 public:
  // The messaging app's scene numbers: chat, timeline, favourites.
  static constexpr int kSceneSession = 0;
  static constexpr int kSceneTimeline = 1;
  static constexpr int kSceneFavorite = 2;
  static constexpr int kMaxSide = 1200;
  static constexpr int kJpegQuality = 75;
  static constexpr float kShareDelaySeconds = 0.8f;

  ImageShare();
  ~ImageShare() override;

  static void ShareScreenshot(const std::string& imagePath, int scene);
  static void ShareAppContent(const std::string& title, const std::string& description,
                              const std::string& imagePath, const std::string& url, int scene);
  // A new w x h texture sampled bilinearly from the source, from its left and bottom edge in
  // steps of source size / new size.
  static std::unique_ptr<engine::Texture2D> ScaleTexture(const engine::Texture2D& source, int width, int height);
  // Where ShareScreenshot writes the JPEG for a source path.
  static std::string OutputPath(const std::string& imagePath);
  // The size a picture is written at: the longer side at most kMaxSide, never enlarged.
  static std::pair<int, int> ScaledSize(int width, int height);

  // The platform object, made on first use and kept for the life of the process.
  ImageSharePlatform& Platform();

 private:
  bool platformMade_ = false;
  std::unique_ptr<ImageSharePlatform> platform_;
};

}  // namespace jx
