/*
 * Parses SVG text and draws it into a raster of limited size. LoadSVG checks the markup limits
 * before parsing, then hands the parsed image and the text to the bitmap's payload. RasterSVG is
 * also what redraws the picture when it is scaled.
 */
#include <cmath>

#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/image/SvgDrawing.h"
#include "LT/image/SvgRaster.h"
#include "platform/nanosvg/SvgNesting.h"

namespace LT {
namespace {

// The raster size for a picture's own size: truncated, and shrunk in proportion when it
// would pass the raster limits (NaN and negative sizes give 0).
void RasterSize(float width, float height, uint32_t& w, uint32_t& h) {
  const double fw = std::isfinite(width) && width > 0 ? std::trunc(width) : 0;
  const double fh = std::isfinite(height) && height > 0 ? std::trunc(height) : 0;
  double shrink = 1;
  // The root spreads the cut over both sides: 8192 by 8192 is four times the limit of 2^24, so
  // each side is halved to 4096.
  if (fw * fh > static_cast<double>(kMaxSvgRasterPixels)) shrink = std::sqrt(kMaxSvgRasterPixels / (fw * fh));
  const double side = std::max(fw, fh) * shrink;
  // A long thin picture can pass the pixel limit and still be too long for cairo: 100000 by 10 is
  // shrunk by 0.32767, which leaves a height of 3.
  if (side > kMaxSurfaceSide) shrink *= kMaxSurfaceSide / side;
  w = static_cast<uint32_t>(std::floor(fw * shrink));
  h = static_cast<uint32_t>(std::floor(fh * shrink));
}

}  // namespace

void RasterSVG(const NSVGimage* image, cairo_surface_t* target) {
  if (!image || !target || image->width == 0 || image->height == 0) return;
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_t* cr = cairo_create(target);
  // A difference below one pixel comes from truncating the size, so a 100.6 wide picture is drawn
  // unscaled on 100 pixels.
  if (std::fabs(w - image->width) >= 1 || std::fabs(h - image->height) >= 1) {
    cairo_scale(cr, w / image->width, h / image->height);
  }
  RenderSVG(cr, image);
  cairo_destroy(cr);
}

LBitmap LoadSVG(std::string text) {
  if (text.empty()) return LBitmap();
  if (svgtext::ExceedsMarkupLimits(text.c_str(), svgtext::kMaxSvgElements, svgtext::kMaxSvgAttributes)) {
    LBitmap refused;
    refused.mData->failure = "the SVG picture holds more than " + std::to_string(svgtext::kMaxSvgElements) +
                             " elements or " + std::to_string(svgtext::kMaxSvgAttributes) +
                             " attributes, or nests deeper than " + std::to_string(svgtext::kMaxSvgNesting) + " levels";
    return refused;
  }
  // Copied first because nsvgParse writes into the text it is given.
  std::string source = text;
  NSVGimage* image = nsvgParse(text.data(), "px", 72.0f);
  if (!image) return LBitmap();
  uint32_t w = 0, h = 0;
  RasterSize(image->width, image->height, w, h);
  LBitmap bitmap(w, h, true);
  // From here the payload owns the image and its destructor deletes it.
  bitmap.mData->vector = image;
  bitmap.mData->source = std::move(source);
  // A size of 0 or a failed allocation leaves a null surface, which RasterSVG skips.
  RasterSVG(image, bitmap.mData->surface);
  return bitmap;
}

}  // namespace LT
