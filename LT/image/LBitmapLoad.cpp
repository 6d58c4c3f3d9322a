/*
 * Turns encoded bytes, files and Base64 text into a picture. The loaders end in the three-argument
 * LoadFromMemory, which replaces the payload before it looks at the input, then picks the PNG,
 * JPEG or SVG decoder from the content. A failed load therefore also drops the handle's earlier
 * picture.
 */
#include <algorithm>
#include <cstring>

#include "LT/image/JpegCodec.h"
#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/io/Base64.h"
#include "LT/net/ResourceAccess.h"

namespace LT {
namespace {

struct ByteReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

cairo_status_t ReadPiece(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  // The position never passes the size, so the subtraction cannot wrap. A piece that is not fully
  // there is an error, which makes cairo return an error surface for a truncated PNG.
  if (length > reader->size - reader->position) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
  return CAIRO_STATUS_SUCCESS;
}

uint32_t BigEndian32(const uint8_t* p) {
  // Widened before the shift: a byte of 0x80 or more moved up 24 bits would not fit a signed int.
  // The bytes 00 00 01 00 give 256.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The size in the IHDR chunk is checked first: cairo would allocate whatever it declares.
bool PngHeaderFits(const uint8_t* bytes, size_t count) {
  // 8 signature bytes and a 4-byte chunk length put the type at 12, the width at 16 and the height
  // at 20, ending at 24. A declared 8192 by 8192 is exactly 2^26 pixels and passes; 10000 by 10000
  // is refused.
  if (count < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return true;  // cairo rejects it
  return FitsPixelLimit(BigEndian32(bytes + 16), BigEndian32(bytes + 20), kMaxDecodedPixels);
}

cairo_surface_t* DecodePNG(const uint8_t* bytes, size_t count) {
  if (!PngHeaderFits(bytes, count)) return nullptr;
  ByteReader reader{bytes, count, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPiece, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

bool HoldsSvgTag(const uint8_t* bytes, uint32_t count) {
  // Adding to i rather than subtracting from count keeps input under 4 bytes from wrapping around.
  for (uint32_t i = 0; i + 4 <= count; ++i) {
    if (std::memcmp(bytes + i, "<svg", 4) == 0) return true;
  }
  return false;
}

bool IsPNG(const uint8_t* bytes, uint32_t count) {
  return count >= 5 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

}  // namespace

bool LBitmap::LoadFromMemory(const uint8_t* bytes, uint32_t count) { return LoadFromMemory(bytes, count, 1); }

bool LBitmap::LoadFromMemory(const uint8_t* bytes, uint32_t count, int shrink) {
  // A fresh payload: other handles keep the old picture.
  mData = std::make_shared<LBitmapData>();
  if (!bytes || count == 0) return false;
  if (IsPNG(bytes, count)) {
    mData->surface = DecodePNG(bytes, count);
  } else if (bytes[0] == 0xFF) {
    // Only JPEG uses the shrink factor; the decoder takes its length as an int, hence the tighter
    // limit.
    mData->surface = count <= INT32_MAX ? DecodeJPEG(bytes, static_cast<int>(count), &mData->failure, shrink) : nullptr;
  } else if (HoldsSvgTag(bytes, count)) {
    // The whole block, anything in front of the tag included, is the document.
    *this = LoadSVG(std::string(reinterpret_cast<const char*>(bytes), count));
  }
  return mData->surface != nullptr;
}

bool LBitmap::LoadFromFile(const std::wstring& path) {
  ResourceAccess access;
  const std::vector<uint8_t> bytes = access.Read(path);
  // LoadFromMemory is not reached here, so the old payload is replaced by hand to give the same
  // result as any failed load.
  if (bytes.empty() || bytes.size() > UINT32_MAX) {
    mData = std::make_shared<LBitmapData>();
    return false;
  }
  return LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::vector<uint8_t> Base64PictureBytes(const std::wstring& text) {
  std::wstring compact = text;
  compact.erase(std::remove_if(compact.begin(), compact.end(),
                               [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\t'; }),
                compact.end());
  return Base64Decode(compact);
}

bool LBitmap::LoadFromBase64(const std::wstring& text) {
  const std::vector<uint8_t> bytes = Base64PictureBytes(text);
  // Text that decodes to nothing arrives as a count of 0, which clears the picture and returns
  // false.
  return LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace LT
