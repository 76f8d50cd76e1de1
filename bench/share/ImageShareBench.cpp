// The image share's work inside one frame: a 2400 x 1200 picture decoded, scaled to 1200 x 600 by
// one bilinear sample per pixel, and encoded as JPEG at quality 75.
#include <benchmark/benchmark.h>

#include "Assets/JXGameCore/ImageShare.h"
#include "platform/os/Image.h"

namespace {

std::string SourcePng() {
  os::Image image(2400, 1200);
  for (std::size_t i = 0; i < image.pixels().size(); ++i) image.pixels()[i] = static_cast<std::uint8_t>(i * 7 % 251);
  return image.EncodePng();
}

void BM_LoadImage(benchmark::State& state) {
  const std::string png = SourcePng();
  for (auto _ : state) {
    engine::Texture2D tex(720, 1280, engine::TextureFormat::RGB24, true);
    benchmark::DoNotOptimize(tex.LoadImage(png));
  }
}
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);

void BM_ScaleTexture(benchmark::State& state) {
  engine::Texture2D tex(1, 1, engine::TextureFormat::RGB24, true);
  tex.LoadImage(SourcePng());
  for (auto _ : state) benchmark::DoNotOptimize(jx::ImageShare::ScaleTexture(tex, 1200, 600));
}
BENCHMARK(BM_ScaleTexture)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  engine::Texture2D tex(1, 1, engine::TextureFormat::RGB24, true);
  tex.LoadImage(SourcePng());
  const auto scaled = jx::ImageShare::ScaleTexture(tex, 1200, 600);
  for (auto _ : state) benchmark::DoNotOptimize(scaled->EncodeToJPG(jx::ImageShare::kJpegQuality));
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
