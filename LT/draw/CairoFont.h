#pragma once

#include <cairo.h>

#include "LT/draw/LFont.h"

namespace LT {

// Selects the font's toy face by family, slant and weight ("Sans" when cairo refuses the
// family) and its size.
void SelectCairoFont(cairo_t* cr, const LFont& font);

}  // namespace LT
