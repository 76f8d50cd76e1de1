/*
 * Turns a picture file into a smaller JPEG and passes it to the native share proxy.
 * ShareScreenshot reads, decodes, scales, encodes and writes in that order, and leaves with a
 * warning at the first step that fails. Only after the file is written does it start the coroutine
 * that hands over the path. ShareAppContent goes to the platform object directly, with no delay
 * and no file work.
 */
#include "Assets/JXGameCore/ImageShare.h"

#include <algorithm>

#include "Assets/JXGameCore/IosImageSharePlatform.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/os/Files.h"

namespace jx {
namespace {

constexpr const char* kPngEnding = ".png";
constexpr const char* kJpegEnding = ".jpg";

// The engine is tested first, so Instance() is not called when there is no current engine.
ImageShare* Share() { return engine::Engine::TryCurrent() ? ImageShare::Instance() : nullptr; }

// Waits the share delay in game time, then hands the file over. Arguments by value: the
// coroutine outlives the call that starts it.
engine::IEnumerator ShareLater(ImageShare* share, std::string path, int scene) {
  co_yield engine::WaitForSeconds(ImageShare::kShareDelaySeconds);
  share->Platform().ShareImage(path, scene);
}

}  // namespace

// Defined here because the header only forward-declares ImageSharePlatform, and destroying the
// unique_ptr needs the complete type.
ImageShare::ImageShare() = default;
ImageShare::~ImageShare() = default;

ImageSharePlatform& ImageShare::Platform() {
  if (!platformMade_) {
    platformMade_ = true;
    platform_ = std::make_unique<IosImageSharePlatform>();
  }
  return *platform_;
}

std::string ImageShare::OutputPath(const std::string& imagePath) {
  std::string out = imagePath;
  const std::string from = kPngEnding, to = kJpegEnding;
  // Replaces each match, in directory names too: "a.png/b.png" becomes "a.jpg/b.jpg". The search
  // resumes after the inserted text. Matching is case-sensitive, so ".PNG" stays as it is.
  for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
    out.replace(at, from.size(), to);
  return out;
}

std::pair<int, int> ImageShare::ScaledSize(int width, int height) {
  // In single precision, as the engine computes it: 1242 x 2208 becomes 675 x 1200.
  float factor = static_cast<float>(kMaxSide) / static_cast<float>(std::max(width, height));
  // An 800 x 600 picture would get factor 1.5 and is held at its own size.
  if (factor > 1.0f) factor = 1.0f;
  // A sliver of a picture keeps at least one pixel across.
  return {std::max(1, static_cast<int>(static_cast<float>(width) * factor)),
          std::max(1, static_cast<int>(static_cast<float>(height) * factor))};
}

std::unique_ptr<engine::Texture2D> ImageShare::ScaleTexture(const engine::Texture2D& source, int width, int height) {
  auto scaled = std::make_unique<engine::Texture2D>(width, height, source.format(), true);
  const int w = scaled->width(), h = scaled->height();
  const float sw = static_cast<float>(source.width()), sh = static_cast<float>(source.height());
  std::vector<engine::Color> pixels(std::size_t(w) * h);
  // Pixels run row by row: with w = 675, index 676 is x = 1, y = 1.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int x = static_cast<int>(i % std::size_t(w));
    const int y = static_cast<int>(i / std::size_t(w));
    // Works out to about x / w, so the last column samples at (w - 1) / w and not at 1.
    const float u = static_cast<float>(x) * (1.0f / sw) * (sw / static_cast<float>(w));
    const float v = static_cast<float>(y) * (1.0f / sh) * (sh / static_cast<float>(h));
    pixels[i] = source.GetPixelBilinear(u, v);
  }
  scaled->SetPixels(pixels);
  scaled->Apply(true);
  return scaled;
}

void ImageShare::ShareScreenshot(const std::string& imagePath, int scene) {
  ImageShare* share = Share();
  if (!share) return;
  const auto bytes = os::ReadFile(imagePath);
  if (!bytes) {
    engine::Debug::LogWarning("ImageShare: cannot read " + imagePath + "; nothing shared");
    return;
  }
  engine::Texture2D image(engine::Screen::width(), engine::Screen::height(), engine::TextureFormat::RGB24, true);
  if (!image.LoadImage(*bytes)) {
    engine::Debug::LogWarning("ImageShare: " + imagePath + " is not a PNG or JPEG picture; nothing shared");
    return;
  }
  // The size is taken from the texture after loading, not from the screen size it was created
  // with.
  const auto [w, h] = ScaledSize(image.width(), image.height());
  const auto scaled = ScaleTexture(image, w, h);
  const std::string jpeg = scaled->EncodeToJPG(kJpegQuality);
  const std::string output = OutputPath(imagePath);
  std::string error;
  constexpr auto kMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                         std::filesystem::perms::group_read | std::filesystem::perms::others_read;
  // The empty check comes first, so a failed encoding never replaces a file already at the output
  // path. The mode lets the owner write and everyone read.
  if (jpeg.empty() || !os::WriteFileAtomic(output, jpeg, kMode, &error)) {
    engine::Debug::LogWarning("ImageShare: cannot write " + output + ": " + (jpeg.empty() ? "encoding failed" : error));
    return;
  }
  share->StartCoroutine(ShareLater(share, output, scene));
}

void ImageShare::ShareAppContent(const std::string& title, const std::string& description,
                                 const std::string& imagePath, const std::string& url, int scene) {
  if (ImageShare* share = Share()) share->Platform().ShareAppContent(title, description, imagePath, url, scene);
}

}  // namespace jx
