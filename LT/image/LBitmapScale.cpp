/*
 * Makes resized copies of a picture. Scaled does the work on a new payload; Resize and
 * FitProportional detach first and then assign its result to their own handle. The result holds
 * pixels only, even when it was drawn from a vector image.
 */
#include <algorithm>

#include "LT/image/LBitmap.h"
#include "LT/image/SvgRaster.h"
#include "platform/nanosvg/NanoSvg.h"

namespace LT {
namespace {

// A negative side becomes 0, for which the constructor makes no surface; a bare cast would turn -1
// into 4294967295.
uint32_t Side(int v) { return v > 0 ? static_cast<uint32_t>(v) : 0; }

void Resample(cairo_surface_t* source, cairo_surface_t* target, bool fast) {
  const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  cairo_t* cr = cairo_create(target);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_filter(pattern, fast ? CAIRO_FILTER_FAST : CAIRO_FILTER_BEST);
  // The rectangle below is in source units, and this scale maps it onto the whole target: 200 wide
  // into 50 gives 0.25. The source sides must not be 0, which Scaled checks.
  cairo_scale(cr, static_cast<double>(tw) / sw, static_cast<double>(th) / sh);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, 0, 0, sw, sh);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
}

}  // namespace

LBitmap LBitmap::Scaled(int width, int height, bool fast) const {
  cairo_surface_t* source = mData->surface;
  if (!source || GetWidth() == 0 || GetHeight() == 0) return *this;
  // The returned handle shares this payload; no pixels are copied.
  if (width == GetWidth() && height == GetHeight()) return *this;
  LBitmap target(Side(width), Side(height), cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32);
  if (!target.mData->surface) return target;
  if (mData->vector) {
    // Drawn afresh at the new size rather than resampled.
    RasterSVG(mData->vector, target.mData->surface);
  } else {
    Resample(source, target.mData->surface, fast);
  }
  return target;
}

void LBitmap::Resize(int width, int height, bool fast) {
  Detach();
  // Looked at again after Detach, whose pixel copy may have failed.
  if (!mData->surface || (width == GetWidth() && height == GetHeight())) return;
  *this = Scaled(width, height, fast);
}

void LBitmap::FitProportional(int width, int height, bool fast) {
  const int w = GetWidth(), h = GetHeight();
  if (!mData->surface || width <= 0 || height <= 0 || w == 0 || h == 0) return;
  if (width == w && height == h) return;
  // The smaller ratio keeps both sides inside the box: 400 by 300 into 200 by 200 takes 0.5 and
  // gives 200 by 150. A ratio above 1 enlarges, so 100 by 50 into 300 by 300 gives 300 by 150.
  const double f = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
  const int nw = static_cast<int>(w * f + 0.5), nh = static_cast<int>(h * f + 0.5);
  Detach();
  if (!mData->surface || (nw == GetWidth() && nh == GetHeight())) return;
  *this = Scaled(nw, nh, fast);
}

}  // namespace LT
