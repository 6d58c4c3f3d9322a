#include "platform/nanosvg/SvgLength.h"

#include <cmath>
#include <cstring>

#include "platform/nanosvg/SvgNumber.h"

namespace svgtext {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

double PercentBase(const LengthContext& c, Axis axis) {
  switch (axis) {
    case Axis::kX: return c.viewportWidth;
    case Axis::kY: return c.viewportHeight;
    case Axis::kDiagonal:
      return std::sqrt(c.viewportWidth * c.viewportWidth + c.viewportHeight * c.viewportHeight) / std::sqrt(2.0);
    case Axis::kNone: return 1;
  }
  return 1;
}

bool UnitFactor(const char* unit, size_t length, const LengthContext& c, Axis axis, double& factor) {
  auto is = [&](const char* name) { return length == std::strlen(name) && std::strncmp(unit, name, length) == 0; };
  if (length == 0 || is("px")) {
    factor = 1;
  } else if (is("pt")) {
    factor = c.dpi / 72;
  } else if (is("pc")) {
    factor = c.dpi / 6;
  } else if (is("mm")) {
    factor = c.dpi / 25.4;
  } else if (is("cm")) {
    factor = c.dpi / 2.54;
  } else if (is("in")) {
    factor = c.dpi;
  } else if (is("em")) {
    factor = c.fontSize;
  } else if (is("ex")) {
    factor = c.fontSize / 2;
  } else if (is("%")) {
    factor = PercentBase(c, axis) / 100;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ParseLength(const char* text, const LengthContext& context, Axis axis, double& pixels) {
  if (!text) return false;
  while (IsSpace(*text)) ++text;
  const char* end = text + std::strlen(text);
  while (end > text && IsSpace(end[-1])) --end;
  double value = 0;
  const char* unit = ScanNumber(text, end, value);
  if (unit == text) return false;
  double factor = 1;
  if (!UnitFactor(unit, static_cast<size_t>(end - unit), context, axis, factor)) return false;
  const double v = value * factor;
  if (!std::isfinite(v)) return false;
  pixels = v;
  return true;
}

double LengthOr(const char* text, const LengthContext& context, Axis axis, double fallback) {
  double v = 0;
  return ParseLength(text, context, axis, v) ? v : fallback;
}

}  // namespace svgtext
