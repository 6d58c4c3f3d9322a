#pragma once

#include <cairo.h>

#include "LT/draw/LColor.h"

namespace LT {

// The one colour-to-cairo rule: channels over 255, alpha = 1 - T/255.
struct CairoRGBA {
  double red, green, blue, alpha;
};

inline CairoRGBA ToCairo(const LColor& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.Alpha()};
}

inline void SetSourceColor(cairo_t* cr, const LColor& color) {
  const CairoRGBA c = ToCairo(color);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// The colour with its transparency ignored.
inline void SetSourceOpaque(cairo_t* cr, const LColor& color) {
  const CairoRGBA c = ToCairo(color);
  cairo_set_source_rgb(cr, c.red, c.green, c.blue);
}

}  // namespace LT
