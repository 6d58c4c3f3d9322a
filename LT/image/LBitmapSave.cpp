/*
 * Encodes the raster surface to bytes, and a picture to Base64 text. Both methods clear their
 * output first, so an empty result is the only sign of failure or of an unknown format.
 */
#include <cstdlib>

#include "LT/draw/CairoByteSink.h"
#include "LT/image/BmpEncoder.h"
#include "LT/image/JpegCodec.h"
#include "LT/image/LBitmap.h"
#include "LT/io/Base64.h"

namespace LT {
namespace {

// Takes over a block that must come from malloc, as it is released with free. A null block from a
// failed encoder leaves the output as it was, already cleared.
void TakeBlock(uint8_t* block, uint32_t size, std::vector<uint8_t>& out) {
  if (block) out.assign(block, block + size);
  std::free(block);
}

}  // namespace

void LBitmap::SaveToMemory(int format, std::vector<uint8_t>& out) const {
  out.clear();
  cairo_surface_t* surface = mData->surface;
  if (!surface) return;
  uint8_t* block = nullptr;
  uint32_t size = 0;
  switch (format) {
    case kFormatPNG:
      // cairo delivers the PNG in pieces, so a failure midway can leave a partial file to throw
      // away.
      if (cairo_surface_write_to_png_stream(surface, AppendCairoBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
      break;
    case kFormatBMP:
      EncodeBMP(surface, &block, &size);
      TakeBlock(block, size, out);
      break;
    case kFormatJPEG:
      EncodeJPEG(surface, &block, &size);
      TakeBlock(block, size, out);
      break;
    default:
      break;
  }
}

void LBitmap::ToBase64PNG(std::wstring& out) const {
  out.clear();
  // The document text goes out unchanged, so an SVG picture stays scalable and is never replaced
  // by its raster.
  if (!mData->source.empty()) {
    if (mData->source.size() <= UINT32_MAX) {
      out = Base64Encode(reinterpret_cast<const uint8_t*>(mData->source.data()),
                         static_cast<uint32_t>(mData->source.size()));
    }
    return;
  }
  std::vector<uint8_t> png;
  SaveToMemory(kFormatPNG, png);
  if (!png.empty()) out = Base64Encode(png.data(), static_cast<uint32_t>(png.size()));
}

}  // namespace LT
