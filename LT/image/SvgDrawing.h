#pragma once

#include <cairo.h>

#include "platform/nanosvg/NanoSvg.h"

namespace LT {

// Draws a parsed SVG picture's shapes in list order, in the context's current user space. Fill
// rule, line settings and dashes are left changed: callers save and restore around it.
void RenderSVG(cairo_t* cr, const NSVGimage* image);

// Make the gradient the context's source, every stop's alpha multiplied by `opacity`.
void SetLinearGradientSource(cairo_t* cr, const NSVGgradient* gradient, float opacity);
void SetRadialGradientSource(cairo_t* cr, const NSVGgradient* gradient, float opacity);

}  // namespace LT
