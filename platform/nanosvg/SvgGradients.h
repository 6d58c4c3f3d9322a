#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/nanosvg/SvgLength.h"
#include "platform/nanosvg/SvgMatrix.h"
#include "platform/nanosvg/SvgStyle.h"
#include "platform/nanosvg/SvgXml.h"

namespace svgtext {

struct GradientStop {
  uint32_t rgb = 0;
  double opacity = 1;
  double offset = 0;
};

// A linearGradient or radialGradient element as written: attribute texts point into the
// document (resolved when a shape uses the gradient), unset ones are null.
struct GradientElement {
  bool radial = false;
  std::string href;
  const char* units = nullptr;
  const char* transform = nullptr;
  const char* spread = nullptr;
  const char* x1 = nullptr;
  const char* y1 = nullptr;
  const char* x2 = nullptr;
  const char* y2 = nullptr;
  const char* cx = nullptr;
  const char* cy = nullptr;
  const char* r = nullptr;
  const char* fx = nullptr;
  const char* fy = nullptr;
  std::vector<GradientStop> stops;
};

using GradientTable = std::map<std::string, GradientElement>;

// Reads the element and its stop children; `style` is the style in force at the element.
GradientElement ReadGradientElement(const XmlNode* element, const Style& style, const LengthContext& context);

struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A gradient ready for drawing: the map from picture space to gradient space (all zeros when
// the gradient has no extent), focal point, spread and stops with their final alpha.
struct ResolvedGradient {
  bool radial = false;
  Matrix toGradient;
  double fx = 0, fy = 0;
  int spread = 0;
  std::vector<GradientStop> stops;
};

// Resolves the gradient `id` for one shape: href chains (bounded, so a loop ends), units,
// gradientTransform, the shape's bounds and its element-to-picture map. False when there is no
// such gradient or it has no stops.
bool ResolveGradient(const GradientTable& table, const std::string& id, const Bounds& shapeBounds,
                     const Matrix& toPicture, double paintOpacity, const LengthContext& context,
                     ResolvedGradient& out);

}  // namespace svgtext
