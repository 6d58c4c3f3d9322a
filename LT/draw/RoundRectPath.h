#pragma once

#include <cairo.h>

namespace LT {

// Adds a closed rounded rectangle to the path. A radius too large for the width becomes half
// the width, then one too large for the height half the height: a square box with a huge
// radius is a circle.
void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

}  // namespace LT
