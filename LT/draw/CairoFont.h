#pragma once

#include <cairo.h>

#include "LT/draw/LFont.h"

namespace LT {

// Selects the font's toy face by family, slant and weight ("Sans" when cairo refuses the
// family) and its size, capped at a size far beyond any page (32768 device units) that the
// font engine still draws.
void SelectCairoFont(cairo_t* cr, const LFont& font);
// The font size in user units that SelectCairoFont sets on the context as it is transformed now.
double UsableFontSize(cairo_t* cr, double size);

}  // namespace LT
