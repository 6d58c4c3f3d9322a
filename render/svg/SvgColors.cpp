/*
 * Reads a colour as "#rrggbb" or by name into fractions from 0 to 1; whatever it cannot read comes
 * out as the opaque black of a new LRGBA.
 */
#include <cstring>

#include "render/svg/SvgRendering.h"

namespace LSVG {

LRGBA ParseColor(const char* text) {
  LRGBA color;
  if (!text) return color;
  while (*text == ' ') ++text;
  if (*text == '#') {
    // Only the six-digit form; "#f80" and the like stay black.
    if (std::strlen(text) == 7) {
      // "#ff8000" gives 255 / 255 = 1, 128 / 255 = about 0.5, and 0.
      color.red = svgtext::ReadHexPair(text + 1) / 255.0;
      color.green = svgtext::ReadHexPair(text + 3) / 255.0;
      color.blue = svgtext::ReadHexPair(text + 5) / 255.0;
    }
    return color;
  }
  if (const LNamedColor* named = svgtext::FindNamedColor(text)) {
    color.red = named->red / 255.0;
    color.green = named->green / 255.0;
    color.blue = named->blue / 255.0;
  }
  return color;
}

}  // namespace LSVG
