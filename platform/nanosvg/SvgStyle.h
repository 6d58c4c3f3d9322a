#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nanosvg/SvgLength.h"
#include "platform/nanosvg/SvgMatrix.h"

namespace svgtext {

struct Paint {
  enum Kind { kNone, kColor, kCurrentColor, kGradient } kind = kNone;
  uint32_t rgb = 0;       // 0x00BBGGRR
  std::string gradient;   // id of the gradient element
};

// The presentation properties in force for an element (inherited down the tree).
struct Style {
  Matrix xform;  // element space to picture space
  Paint fill{Paint::kColor, 0, {}};
  Paint stroke;
  uint32_t color = 0;  // for currentColor
  double fillOpacity = 1, strokeOpacity = 1;
  double opacity = 1;     // product of the element's and its ancestors' opacity
  double ownOpacity = 1;  // the element's own, not inherited
  double strokeWidth = 1;
  double dashOffset = 0;
  std::vector<double> dashes;
  int lineJoin = 0, lineCap = 0;
  double miterLimit = 4;
  double fontSize = 16;
  bool displayed = true;  // display: none hides the element and everything in it
  bool visible = true;    // visibility: inherited, a child may turn it back on
  uint32_t stopColor = 0;
  double stopOpacity = 1;
};

// Colour text: #rgb, #rrggbb, rgb(r, g, b) with numbers or percentages, or a colour keyword
// (any letter case). False for anything else.
bool ParseCssColor(const char* text, uint32_t& rgb);

// Applies one presentation property; unknown names and unreadable values change nothing.
void ApplyProperty(Style& style, std::string_view name, std::string_view value, const LengthContext& context);
// Applies the declarations of a style attribute ("fill: red; stroke-width: 2").
void ApplyDeclarations(Style& style, std::string_view text, const LengthContext& context);

// Starts a child's style: inherited properties copied, the element's own opacity reset.
Style InheritStyle(const Style& parent);

}  // namespace svgtext
