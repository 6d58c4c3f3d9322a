/*
 * Turns a cairo image surface into a complete BMP file in one malloc block. ViewImageSurface
 * checks the surface and exposes its pixels, the total size is worked out and bounded, then header
 * and rows are written. The outputs are cleared first and set last, so a failure in between leaves
 * them null and 0.
 */
#include "LT/image/BmpEncoder.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "LT/image/ImageSurfaceView.h"

namespace LT {
namespace {

constexpr size_t kHeaderSize = 54;

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

void WriteHeader(uint8_t* out, uint32_t fileSize, uint32_t width, uint32_t height) {
  std::memset(out, 0, kHeaderSize);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out + 2, fileSize);
  Put32(out + 10, kHeaderSize);
  Put32(out + 14, 40);
  Put32(out + 18, width);
  Put32(out + 22, height);  // positive: rows stored bottom-up
  Put16(out + 26, 1);
  Put16(out + 28, 24);
}

}  // namespace

void EncodeBMP(cairo_surface_t* surface, uint8_t** block, uint32_t* size) {
  if (!block || !size) return;
  *block = nullptr;
  *size = 0;
  ImageSurfaceView image;
  if (!ViewImageSurface(surface, image)) return;
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15, rounded up to 16.
  const size_t rowBytes = (3 * size_t{image.width} + 3) & ~size_t{3};
  const size_t total = kHeaderSize + rowBytes * image.height;
  if (total > std::numeric_limits<uint32_t>::max()) return;
  auto* out = static_cast<uint8_t*>(std::malloc(total));
  if (!out) return;
  WriteHeader(out, static_cast<uint32_t>(total), image.width, image.height);
  uint8_t* at = out + kHeaderSize;
  // Last row first, as the positive height promises; clearing each row zeroes its padding.
  for (uint32_t y = image.height; y-- > 0;) {
    std::memset(at, 0, rowBytes);
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.Pixel(x, y);
      // Cairo keeps blue in the low byte, and BMP stores blue, green, red.
      at[3 * x] = static_cast<uint8_t>(p);
      at[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      at[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
    at += rowBytes;
  }
  *block = out;
  *size = static_cast<uint32_t>(total);
}

}  // namespace LT
