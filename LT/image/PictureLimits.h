#pragma once

#include <cstdint>

namespace LT {

// cairo's own limit for one side of an image surface.
inline constexpr uint32_t kMaxSurfaceSide = 32767;
// A few bytes of header can declare an enormous picture; decoding stops at 256 MB of pixels.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
// The raster an SVG picture gets at its own size (the vector image still draws at any size).
inline constexpr uint64_t kMaxSvgRasterPixels = uint64_t{1} << 24;

// Whether a picture of that size may be allocated at all.
inline bool FitsPixelLimit(uint64_t width, uint64_t height, uint64_t maxPixels) {
  return width <= kMaxSurfaceSide && height <= kMaxSurfaceSide && width * height <= maxPixels;
}

}  // namespace LT
