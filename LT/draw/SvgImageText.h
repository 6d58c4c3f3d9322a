#pragma once

#include <string>

namespace LT {

// An SVG picture's document made to fill a box of its raster size (width x height) times the
// scale: viewBox "0 0 width height", preserveAspectRatio "none", and, when the scale is not 1,
// width and height attributes of the scaled size. False when a strict XML parse refuses the
// text or it has no svg element at its top.
bool SizedSvgText(const std::string& source, int width, int height, double scaleX, double scaleY, std::string& out);

}  // namespace LT
