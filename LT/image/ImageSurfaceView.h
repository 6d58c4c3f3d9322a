#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace LT {

// The pixels of an ARGB32 or RGB24 image surface, read as 32-bit native values.
struct ImageSurfaceView {
  const unsigned char* data = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t stride = 0;

  uint32_t Pixel(uint32_t x, uint32_t y) const;
};

// False for null, non-image, broken or other-format surfaces. Flushes pending drawing first.
bool ViewImageSurface(cairo_surface_t* surface, ImageSurfaceView& view);

}  // namespace LT
