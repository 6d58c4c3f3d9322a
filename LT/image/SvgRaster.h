#pragma once

#include <cairo.h>

#include "platform/nanosvg/NanoSvg.h"

namespace LT {

// Draws the picture onto the whole target surface, scaled from the picture's own size when
// the two differ by a pixel or more. Nothing for a picture of width or height 0.
void RasterSVG(const NSVGimage* image, cairo_surface_t* target);

}  // namespace LT
