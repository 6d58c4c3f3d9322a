#include "LT/draw/CairoFont.h"

#include <algorithm>
#include <cmath>

#include "LT/text/Utf8.h"

namespace LT {
namespace {

// FreeType fails on glyphs far larger than any page, and the cairo context then draws nothing
// more; below this many device units it never does.
constexpr double kMaxDeviceFontSize = 32768;

// Unhinted advances, as the PDF, PostScript and SVG surfaces always take them: an image
// surface's default rounds each advance to a whole pixel, which makes a line up to a tenth
// narrower or wider there, so a text wrapped or measured on one output would overrun its box
// on the other.
const cairo_font_options_t* UnhintedMetrics() {
  static cairo_font_options_t* const options = [] {
    cairo_font_options_t* made = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
    return made;
  }();
  return options;
}

}  // namespace

double UsableFontSize(cairo_t* cr, double size) {
  double xx = 1, xy = 0, yx = 0, yy = 1;
  cairo_user_to_device_distance(cr, &xx, &xy);
  cairo_user_to_device_distance(cr, &yx, &yy);
  const double scale = std::max(std::hypot(xx, xy), std::hypot(yx, yy));
  if (!(scale > 0) || std::fabs(size) * scale <= kMaxDeviceFontSize) return size;
  return std::copysign(kMaxDeviceFontSize / scale, size);
}

void SelectCairoFont(cairo_t* cr, const LFont& font) {
  cairo_set_font_options(cr, UnhintedMetrics());
  const cairo_font_slant_t slant = font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL;
  const cairo_font_weight_t weight = font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
  cairo_select_font_face(cr, ToStrictUtf8String(font.family).c_str(), slant, weight);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) cairo_select_font_face(cr, "Sans", slant, weight);
  cairo_set_font_size(cr, UsableFontSize(cr, font.size));
}

}  // namespace LT
