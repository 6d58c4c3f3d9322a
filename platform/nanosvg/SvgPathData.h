#pragma once

#include "platform/nanosvg/SvgPathBuilder.h"

namespace svgtext {

// Runs SVG path data (every command, implicit repeats, minified numbers and compact arc flags)
// into the builder. Reading stops at the first error; what came before it stays.
void ParsePathData(const char* data, PathBuilder& builder);

// The numbers of a points attribute ("0,0 10,10 20,0"), for polylines and polygons.
void ParsePointList(const char* text, std::vector<double>& numbers);

}  // namespace svgtext
