#pragma once

namespace svgtext {

// What lengths are measured against: the dots per inch, the viewport (for percentages) and
// the font size (for em and ex).
struct LengthContext {
  double dpi = 72;
  double viewportWidth = 0;
  double viewportHeight = 0;
  double fontSize = 16;
};

enum class Axis { kX, kY, kDiagonal, kNone };

// A length with an optional unit (px pt pc mm cm in em ex %) in pixels; percentages are of
// the viewport along `axis` (kNone: of 1, for fractions). False when the text is no length.
bool ParseLength(const char* text, const LengthContext& context, Axis axis, double& pixels);
// The same with a fallback for missing or unreadable text.
double LengthOr(const char* text, const LengthContext& context, Axis axis, double fallback);

}  // namespace svgtext
