#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "LT/image/LBitmap.h"
#include "render/html/HtmlContainer.h"

namespace zrtest {

// The container's resources with fixed answers, counting what it asks for.
class FixedHtmlResources final : public zhtml::I_HtmlResources {
 public:
  int fontSize = 16;
  std::string family = "Liberation Sans";
  int pictureLoads = 0;
  LT::LBitmap picture;

  int DefaultFontSize() const override { return fontSize; }
  const char* DefaultFamily() const override { return family.c_str(); }
  LT::LBitmap LoadPicture(const std::string&) override {
    ++pictureLoads;
    return picture;
  }
  std::string ReadStyleSheet(const std::string&) override { return {}; }
};

// A white ARGB32 canvas with a cairo context.
class HtmlCanvas {
 public:
  HtmlCanvas(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface)) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~HtmlCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  HtmlCanvas(const HtmlCanvas&) = delete;
  HtmlCanvas& operator=(const HtmlCanvas&) = delete;

  litehtml::uint_ptr hdc() const { return reinterpret_cast<litehtml::uint_ptr>(cr); }
  // 0xRRGGBB of a pixel (the canvas is opaque).
  uint32_t Pixel(int x, int y) {
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Pixels in the rectangle that are not white.
  int Inked(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Pixel(x, y) != 0xFFFFFF;
    }
    return n;
  }

  cairo_surface_t* surface;
  cairo_t* cr;
};

}  // namespace zrtest
