#pragma once

#include <cstdint>

#include "LT/net/DownloadURL.h"

namespace LT {

// cairo's own limit for one side of an image surface.
inline constexpr uint32_t kMaxSurfaceSide = 32767;
// A few bytes of header can declare an enormous picture; decoding stops at 256 MB of pixels.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
// The raster an SVG picture gets at its own size (the vector image still draws at any size).
inline constexpr uint64_t kMaxSvgRasterPixels = uint64_t{1} << 24;

// The most bytes a picture file may hold, as much as a download may bring: a path taken
// from a record must not make the engine read a file of any size into memory.
inline constexpr uint64_t kMaxPictureFileBytes = DownloadLimits{}.maxBytes;

// Whether a picture of that size may be allocated at all.
inline bool FitsPixelLimit(uint64_t width, uint64_t height, uint64_t maxPixels) {
  return width <= kMaxSurfaceSide && height <= kMaxSurfaceSide && width * height <= maxPixels;
}

}  // namespace LT
