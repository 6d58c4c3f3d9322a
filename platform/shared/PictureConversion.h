#pragma once

#include <cstdint>

#include "platform/shared/Export.h"

namespace fbl {

// A TIFF file (RGBA, 8 bits a sample, LZW) of 32-bit pixels, row after row with no padding,
// each a native-endian word of premultiplied alpha, red, green and blue (cairo's ARGB32),
// at the given pixels per inch across and down (72 when not known: readers need one).
// The block is freed with ReleasePaintlibBuffer. Raises fbl::xException when the pixels
// cannot be written (no pixels, a side of 0 or above 32767, libtiff refusing).
struct PictureResolution {
  double x = 72.0;
  double y = 72.0;
};
FBL_API void* ConvertRAW2TIFF(const void* pixels, int32_t width, int32_t height, uint32_t& size,
                              PictureResolution resolution = {});

// A picture file (JPEG, PNG or SVG) as a device-independent bitmap. Windows hands out a
// bitmap handle; here the handle is a block holding the same pixels as a whole BMP file
// (its size stands in the file header at byte 2), freed with ReleasePaintlibBuffer. Raises
// fbl::xException for bytes that are no picture.
FBL_API void* ConvertAny2DIB(const void* bytes, uint32_t size);

// Frees a block of the two conversions above; null does nothing.
FBL_API void ReleasePaintlibBuffer(void* block);

}  // namespace fbl
