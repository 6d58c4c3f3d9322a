/*
 * Lets tests draw SVG text and look at the outcome. SvgCanvas owns the image surface; each Draw
 * makes a short-lived RendererProbe on it, runs setUp, renders and returns the cairo status, and
 * the pixels stay behind for At, Alpha and Blank. Several Draw calls on one canvas therefore add
 * to the same picture.
 */
#pragma once

#include <cairo.h>

#include <cstring>
#include <functional>
#include <string>

#include "include/zreport/SvgRenderer.h"

namespace zrtest {

// Opens the renderer's protected state to the tests.
class RendererProbe : public LSVG::LSVG_Renderer {
 public:
  using LSVG_Renderer::LSVG_Renderer;
  double ScaleX() const { return mScaleX; }
  double ScaleY() const { return mScaleY; }
  void SetScale(double sx, double sy) {
    mScaleX = sx;
    mScaleY = sy;
  }
  cairo_t* Context() const { return mContext; }
  double FillOpacity() { return CalcFillOpacity(); }
  // Render wants a writable buffer, so the text is taken by value and the caller's string stays
  // untouched.
  void RenderText(std::string text) { Render(text.data()); }
};

// A transparent ARGB32 picture with one renderer drawn on it.
class SvgCanvas {
 public:
  SvgCanvas(int width, int height) : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
  ~SvgCanvas() { cairo_surface_destroy(mSurface); }
  // The destructor releases the surface, so a plain copy would release it twice.
  SvgCanvas(const SvgCanvas&) = delete;
  SvgCanvas& operator=(const SvgCanvas&) = delete;

  // Renders with a renderer of the canvas's size (or the given one); `setUp` may set defaults.
  cairo_status_t Draw(const std::string& text, const std::function<void(RendererProbe&)>& setUp = {},
                      double width = -1, double height = -1) {
    RendererProbe r(mSurface, width < 0 ? cairo_image_surface_get_width(mSurface) : width,
                    height < 0 ? cairo_image_surface_get_height(mSurface) : height);
    if (setUp) setUp(r);
    r.RenderText(text);
    // Read here because the probe, and with it the context, ends with this call.
    return cairo_status(r.Context());
  }
  uint32_t At(int x, int y) const {
    cairo_surface_flush(mSurface);
    uint32_t v;
    // Pixels are premultiplied ARGB: red at half opacity reads 0x80800000, not 0x80FF0000.
    std::memcpy(&v, cairo_image_surface_get_data(mSurface) + y * cairo_image_surface_get_stride(mSurface) + 4 * x, 4);
    return v;
  }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
  bool Blank() const {
    for (int y = 0; y < cairo_image_surface_get_height(mSurface); ++y) {
      for (int x = 0; x < cairo_image_surface_get_width(mSurface); ++x) {
        if (At(x, y) != 0) return false;
      }
    }
    return true;
  }
  cairo_surface_t* Surface() const { return mSurface; }

 private:
  cairo_surface_t* mSurface;
};

}  // namespace zrtest
