#pragma once

#include <cairo.h>

#include <vector>

#include "include/zreport/SvgRenderer.h"

namespace LSVG {

// What an element or attribute name stands for. Names are recognised whole (after an "svg:"
// prefix): reading them by their first letter made stroke-linecap a stroke opacity of 0.
enum NameKind {
  kUnknown = 0,
  kCircle = 1,
  kClass = 2,
  kEllipse = 3,
  kFill = 4,
  kFillOpacity = 5,
  kFontFamily = 6,
  kFontSize = 7,
  kGroup = 8,
  kLine = 9,
  kOpacity = 10,
  kPath = 11,
  kPolygon = 12,
  kPolyline = 13,
  kRect = 14,
  kStroke = 15,
  kStrokeOpacity = 16,
  kStrokeWidth = 17,
  kStyle = 18,
  kText = 19,
  kTransform = 20,
};
int ClassifyName(const char* name);

// An attribute number: '.' or ',' as decimal separator, 0 for text that is no finite number.
double ParseNumber(const char* text);
// An attribute length: 0 when absent; "cm" converts at 96 dots per inch, other units are ignored.
double GetAttrDouble(rapidxml::xml_node<char>* element, const char* name);

// "#rrggbb" or a colour keyword (exact letter case); black for anything else. Alpha is 1.
LRGBA ParseColor(const char* text);
// Cuts path data or a point list in place into numbers and single command letters.
std::vector<const char*> NextListToken(char* text);

// A pushed entry keeps the alphas in force; what is drawn inside starts from full opacity, so
// the opacity of every group is multiplied in once (not once more through each copy).
void StartFromFullOpacity(LRenderAttrs& attrs);

// Multiplies the transform onto the context's matrix when the result can still draw; cairo
// would otherwise put the context into a permanent error (a zero scale, a NaN angle).
bool TransformIfSound(cairo_t* cr, const cairo_matrix_t& transform);

}  // namespace LSVG
