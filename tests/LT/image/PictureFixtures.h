#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace zrtest {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A picture with smooth ramps and hard blocks, so both tolerance and placement show.
SurfacePtr MakeTestSurface(int width, int height, cairo_format_t format = CAIRO_FORMAT_RGB24);
uint32_t PixelAt(cairo_surface_t* surface, int x, int y);
std::vector<uint8_t> EncodePng(cairo_surface_t* surface);

// A JPEG written by libjpeg itself from raw samples (1, 3 or 4 per pixel).
std::vector<uint8_t> WriteLibjpeg(int width, int height, J_COLOR_SPACE space, int components,
                                  const std::vector<uint8_t>& samples, bool adobeMarker, bool progressive = false);

}  // namespace zrtest
