/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, and scales pictures. FromFile and Named end
 * in Decode, which picks the decoder by the leading signature bytes. Both decoders check the pixel
 * count from the header before they allocate the pixels. libpng reports failure by return value,
 * whereas libjpeg leaves through a callback that jumps back into the function that called it, so
 * the JPEG code keeps its working state in heap structs that outlive the jump.
 */
#include "platform/os/Image.h"

#include "platform/os/DataFolder.h"

#include <png.h>
// libjpeg's header needs the standard ones first.
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"


namespace os {
namespace {

// Pictures beyond this many pixels are refused rather than allocated (a hostile header can claim
// any size).
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

// The length is tested first, so memcmp does not read past the end of short input.
bool IsPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool IsJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xff\xd8\xff", 3) == 0; }

std::optional<Image> DecodePng(std::string_view bytes, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass. A
  // picture of 8192 x 8192 is exactly at the limit and is accepted.
  if (std::uint64_t(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    if (error) *error = "picture too large";
    return std::nullopt;
  }
  // Set after the header is read, since that step fills in the file's own format; libpng then
  // converts to four 8-bit channels.
  image.format = PNG_FORMAT_RGBA;
  Image out(static_cast<int>(image.width), static_cast<int>(image.height));
  // The null background and row stride 0 mean no compositing colour and tightly packed rows, top
  // row first, which is the layout of pixels().
  if (!png_image_finish_read(&image, nullptr, out.pixels().data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to
// the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this formats the message and jumps to the
// setjmp of the running decode or encode.
void JpegFail(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  e->mgr.format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

// A warning means damaged data (a truncated file decodes as grey): refused like an error, and
// nothing is written to stderr.
void JpegMessage(j_common_ptr info, int level) {
  if (level < 0) JpegFail(info);
}

// Locals that live across the setjmp are kept in this struct, which is not touched by the jump.
struct JpegRead {
  jpeg_decompress_struct info{};
  JpegError err{};
  std::optional<Image> out;
};

std::optional<Image> DecodeJpeg(std::string_view bytes, std::string* error) {
  auto r = std::make_unique<JpegRead>();
  r->info.err = jpeg_std_error(&r->err.mgr);
  r->err.mgr.error_exit = JpegFail;
  r->err.mgr.emit_message = JpegMessage;
  // Must be armed before the first libjpeg call that can fail. After a jump, control comes out
  // here with a non-zero value; the message was stored in the struct and the decoder is released.
  if (setjmp(r->err.jump)) {
    if (error) *error = r->err.message;
    jpeg_destroy_decompress(&r->info);
    return std::nullopt;
  }
  jpeg_create_decompress(&r->info);
  jpeg_mem_src(&r->info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&r->info, TRUE);
  if (std::uint64_t(r->info.image_width) * r->info.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&r->info);
    if (error) *error = "picture too large";
    return std::nullopt;
  }
  // Has to be chosen between reading the header and starting the decompression. libjpeg-turbo
  // fills the fourth byte with 255, so the picture is opaque.
  r->info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&r->info);
  r->out.emplace(static_cast<int>(r->info.output_width), static_cast<int>(r->info.output_height));
  const std::size_t stride = std::size_t(r->info.output_width) * 4;
  // jpeg_read_scanlines advances output_scanline itself, so it serves both as loop counter and as
  // index of the row to fill.
  while (r->info.output_scanline < r->info.output_height) {
    JSAMPROW row = r->out->pixels().data() + stride * r->info.output_scanline;
    jpeg_read_scanlines(&r->info, &row, 1);
  }
  jpeg_finish_decompress(&r->info);
  jpeg_destroy_decompress(&r->info);
  return std::move(r->out);
}

// libjpeg allocates buffer with malloc and leaves it to the caller, so EncodeJpeg frees it on
// success and on failure.
struct JpegWrite {
  jpeg_compress_struct info{};
  JpegError err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> row;
};

}  // namespace

// Negative sizes become 0 and give an empty picture. The factors are widened first, so the byte
// count is not computed in int.
Image::Image(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(std::size_t(width_) * std::size_t(height_) * 4, 0) {}

std::optional<Image> Image::Decode(std::string_view bytes, std::string* error) {
  if (IsPng(bytes)) return DecodePng(bytes, error);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
  if (error) *error = "not a PNG or JPEG picture";
  return std::nullopt;
}

std::optional<Image> Image::FromFile(const std::filesystem::path& path, std::string* error) {
  const auto bytes = ReadFile(path);
  if (!bytes) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return Decode(*bytes, error);
}

std::filesystem::path Image::ResourceFolder() { return AssetsFolder(); }

// A name with a slash, "." and ".." give nullopt, so the lookup stays with a single entry directly
// in the resource folder.
std::optional<Image> Image::Named(const std::string& name) {
  // A resource name is a plain file name of the bundle.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  return FromFile(ResourceFolder() / name);
}

std::string Image::EncodeJpeg(int quality) const {
  if (empty()) return {};
  auto w = std::make_unique<JpegWrite>();
  w->info.err = jpeg_std_error(&w->err.mgr);
  // Only error_exit is replaced, so unlike in DecodeJpeg a warning does not end the work.
  w->err.mgr.error_exit = JpegFail;
  if (setjmp(w->err.jump)) {
    jpeg_destroy_compress(&w->info);
    std::free(w->buffer);
    return {};
  }
  jpeg_create_compress(&w->info);
  jpeg_mem_dest(&w->info, &w->buffer, &w->size);
  w->info.image_width = static_cast<JDIMENSION>(width_);
  w->info.image_height = static_cast<JDIMENSION>(height_);
  w->info.input_components = 4;
  w->info.in_color_space = JCS_EXT_RGBA;
  // The defaults depend on in_color_space, so that is set before; they also set the quality
  // tables, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&w->info);
  jpeg_set_quality(&w->info, std::clamp(quality, 0, 100), TRUE);
  jpeg_start_compress(&w->info, TRUE);
  const std::size_t stride = std::size_t(width_) * 4;
  while (w->info.next_scanline < w->info.image_height) {
    // libjpeg takes rows as non-const.
    w->row.assign(pixels_.begin() + std::ptrdiff_t(stride * w->info.next_scanline),
                  pixels_.begin() + std::ptrdiff_t(stride * (w->info.next_scanline + 1)));
    JSAMPROW row = w->row.data();
    jpeg_write_scanlines(&w->info, &row, 1);
  }
  jpeg_finish_compress(&w->info);
  // Buffer and size are final only after jpeg_finish_compress, and the copy must be made before
  // the buffer is freed.
  std::string out(reinterpret_cast<const char*>(w->buffer), w->size);
  jpeg_destroy_compress(&w->info);
  std::free(w->buffer);
  return out;
}

std::string Image::EncodePng() const {
  if (empty()) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no memory given, this call only works out the size; the second one writes the file into a
  // string of that length.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// An empty source gives a transparent black picture of the requested size. Each channel, alpha
// included, is blended on its own from the four nearest source pixels.
Image Image::Resized(int width, int height) const {
  Image out(width, height);
  if (empty() || out.empty()) return out;
  const double sx = double(width_) / width, sy = double(height_) / height;
  // Coordinates outside the picture are pulled to its edge, so border pixels repeat outwards.
  auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return double(pixels_[(std::size_t(y) * width_ + x) * 4 + c]);
  };
  for (int y = 0; y < height; ++y) {
    // Halving 4 rows to 2 gives sy = 2: row 0 maps to 0.5, an even mix of source rows 0 and 1, and
    // row 1 maps to 2.5, a mix of rows 2 and 3.
    const double fy = (y + 0.5) * sy - 0.5;
    // floor and not a plain cast, because fy can be negative: enlarging 2 rows to 4 puts row 0 at
    // -0.25, so y0 is -1 and ty 0.75, and both samples clamp to row 0.
    const int y0 = static_cast<int>(std::floor(fy));
    const double ty = fy - y0;
    for (int x = 0; x < width; ++x) {
      const double fx = (x + 0.5) * sx - 0.5;
      const int x0 = static_cast<int>(std::floor(fx));
      const double tx = fx - x0;
      for (int c = 0; c < 4; ++c) {
        const double top = at(x0, y0, c) * (1 - tx) + at(x0 + 1, y0, c) * tx;
        const double bottom = at(x0, y0 + 1, c) * (1 - tx) + at(x0 + 1, y0 + 1, c) * tx;
        out.pixels_[(std::size_t(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
      }
    }
  }
  return out;
}

}  // namespace os
