#include "LT/draw/CairoFont.h"

#include "LT/text/Utf8.h"

namespace LT {

void SelectCairoFont(cairo_t* cr, const LFont& font) {
  const cairo_font_slant_t slant = font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL;
  const cairo_font_weight_t weight = font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
  cairo_select_font_face(cr, ToStrictUtf8String(font.family).c_str(), slant, weight);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) cairo_select_font_face(cr, "Sans", slant, weight);
  cairo_set_font_size(cr, font.size);
}

}  // namespace LT
