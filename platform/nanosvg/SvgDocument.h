#pragma once

#include <vector>

#include "platform/nanosvg/SvgGradients.h"
#include "platform/nanosvg/SvgPathBuilder.h"
#include "platform/nanosvg/SvgStyle.h"
#include "platform/nanosvg/SvgXml.h"

namespace svgtext {

// One drawn element: its outline in picture pixels and the paint it is drawn with.
struct ShapeDraft {
  std::vector<PathDraft> paths;
  Bounds elementBounds;  // of the outline before any transform (for bounding-box gradients)
  Matrix toPicture;      // element coordinates to picture pixels
  Paint fill, stroke;    // currentColor already replaced by the colour
  double fillOpacity = 1, strokeOpacity = 1, opacity = 1;
  double strokeWidth = 1, dashOffset = 0;
  std::vector<double> dashes;
  int lineJoin = 0, lineCap = 0;
  double miterLimit = 4;
};

struct Drawing {
  static constexpr size_t kMaxValues = PathBuilder::kMaxPathValues;  // coordinates in all shapes
  double width = 0, height = 0;
  size_t values = 0;
  bool tooLarge = false;  // a shape or all of them together passed kMaxValues
  std::vector<ShapeDraft> shapes;
  GradientTable gradients;
  LengthContext context;
};

// Reads the first svg element of the document: its size and view box, every visible shape
// with its style and transforms, and the gradients. False when there is no svg element or
// its shapes hold more points than one picture may.
bool ReadDrawing(const rapidxml::xml_document<char>& document, double dpi, Drawing& drawing);

}  // namespace svgtext
