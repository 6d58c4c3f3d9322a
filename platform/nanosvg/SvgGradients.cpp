/*
 * Handles gradients in two stages. ReadGradientElement runs while the tree is walked and keeps the
 * attribute texts unparsed, because their meaning depends on the units and on the shape that uses
 * them. ResolveGradient runs once per paint: it fills gaps through the href chain, turns the texts
 * into numbers and builds the matrix from picture to gradient space. The table is only read at
 * that point, so many shapes can share one gradient. Its text pointers need the parsed document to
 * be still alive.
 */
#include "platform/nanosvg/SvgGradients.h"

#include <algorithm>
#include <cstring>

namespace svgtext {
namespace {

constexpr int kMaxHrefDepth = 16;

std::string HrefTarget(const XmlNode* e) {
  const char* href = FindAttribute(e, "xlink:href");
  if (!href) href = FindAttribute(e, "href");
  // Only references within the document, written "#id", are followed; anything else gives an empty
  // string, which means no reference.
  return href && href[0] == '#' ? std::string(href + 1) : std::string();
}

GradientStop ReadStop(const XmlNode* stop, const Style& gradientStyle, const LengthContext& context) {
  Style s = InheritStyle(gradientStyle);
  for (const auto* a = stop->first_attribute(); a; a = a->next_attribute()) {
    const std::string_view name = LocalName(a->name(), a->name_size());
    if (name == "style") {
      ApplyDeclarations(s, std::string_view(a->value(), a->value_size()), context);
    } else {
      ApplyProperty(s, name, std::string_view(a->value(), a->value_size()), context);
    }
  }
  GradientStop out;
  out.rgb = s.stopColor;
  out.opacity = s.stopOpacity;
  // An offset of "50%" or "0.5" both come out as 0.5.
  out.offset = std::clamp(LengthOr(FindAttribute(stop, "offset"), context, Axis::kNone, 0), 0.0, 1.0);
  return out;
}

// Fills what `e` leaves unset from the gradients it refers to.
GradientElement Inherited(const GradientTable& table, const GradientElement& start) {
  GradientElement e = start;
  const GradientElement* from = &start;
  // Nearer gradients win, because a field is filled only while it is null. If the start sets r and
  // its target sets r and cx, the start keeps its r and takes cx. Stops are taken as a whole list,
  // never merged, and the radial flag stays that of the start. A gradient that refers to itself
  // ends after kMaxHrefDepth rounds.
  for (int depth = 0; depth < kMaxHrefDepth && !from->href.empty(); ++depth) {
    const auto it = table.find(from->href);
    if (it == table.end()) break;
    from = &it->second;
    for (const char* GradientElement::*field :
         {&GradientElement::units, &GradientElement::transform, &GradientElement::spread, &GradientElement::x1,
          &GradientElement::y1, &GradientElement::x2, &GradientElement::y2, &GradientElement::cx,
          &GradientElement::cy, &GradientElement::r, &GradientElement::fx, &GradientElement::fy}) {
      if (!(e.*field)) e.*field = from->*field;
    }
    if (e.stops.empty()) e.stops = from->stops;
  }
  return e;
}

// The numbers match NSVGspreadType, to which they are later copied unchanged; unknown or absent
// text means pad.
int SpreadCode(const char* text) {
  if (text && std::strcmp(text, "reflect") == 0) return 1;
  if (text && std::strcmp(text, "repeat") == 0) return 2;
  return 0;
}

}  // namespace

GradientElement ReadGradientElement(const XmlNode* element, const Style& style, const LengthContext& context) {
  GradientElement g;
  g.radial = LocalName(element) == "radialGradient";
  g.href = HrefTarget(element);
  g.units = FindAttribute(element, "gradientUnits");
  g.transform = FindAttribute(element, "gradientTransform");
  g.spread = FindAttribute(element, "spreadMethod");
  g.x1 = FindAttribute(element, "x1");
  g.y1 = FindAttribute(element, "y1");
  g.x2 = FindAttribute(element, "x2");
  g.y2 = FindAttribute(element, "y2");
  g.cx = FindAttribute(element, "cx");
  g.cy = FindAttribute(element, "cy");
  g.r = FindAttribute(element, "r");
  g.fx = FindAttribute(element, "fx");
  g.fy = FindAttribute(element, "fy");
  // Stops at 0.2, 0.6 and 0.4 are stored as 0.2, 0.6 and 0.6.
  double previous = 0;
  for (const XmlNode* c = element->first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element || LocalName(c) != "stop") continue;
    GradientStop stop = ReadStop(c, style, context);
    stop.offset = std::max(stop.offset, previous);  // offsets never go back
    previous = stop.offset;
    g.stops.push_back(stop);
  }
  return g;
}

bool ResolveGradient(const GradientTable& table, const std::string& id, const Bounds& bounds,
                     const Matrix& toPicture, double paintOpacity, const LengthContext& context,
                     ResolvedGradient& out) {
  const auto it = table.find(id);
  // Both early returns come before anything is written to `out`.
  if (it == table.end()) return false;
  const GradientElement g = Inherited(table, it->second);
  if (g.stops.empty()) return false;
  const bool userSpace = g.units && std::strcmp(g.units, "userSpaceOnUse") == 0;
  // In bounding-box units numbers and percentages are fractions of the shape's box.
  auto len = [&](const char* text, const char* fallback, Axis axis) {
    return LengthOr(text ? text : fallback, context, userSpace ? axis : Axis::kNone, 0);
  };
  Matrix unit;
  out.radial = g.radial;
  out.fx = out.fy = 0;
  if (!g.radial) {
    const double x1 = len(g.x1, "0%", Axis::kX), y1 = len(g.y1, "0%", Axis::kY);
    const double dx = len(g.x2, "100%", Axis::kX) - x1, dy = len(g.y2, "0%", Axis::kY) - y1;
    // From (10, 0) to (110, 0), dx is 100 and dy 0: the matrix sends (0, 0) to (10, 0) and (0, 1)
    // to (110, 0).
    unit = Matrix{dy, -dx, dx, dy, x1, y1};  // the unit y axis runs along the gradient vector
  } else {
    const double cx = len(g.cx, "50%", Axis::kX), cy = len(g.cy, "50%", Axis::kY);
    const double r = len(g.r, "50%", Axis::kDiagonal);
    // A focal coordinate left out falls back to the centre, not to 50%, so moving the centre moves
    // it along.
    const double fx = g.fx ? len(g.fx, "50%", Axis::kX) : cx, fy = g.fy ? len(g.fy, "50%", Axis::kY) : cy;
    unit = Matrix{r, 0, 0, r, cx, cy};
    // The focal point is stored in radii from the centre: cx 0.5, r 0.5 and fx 0.75 give 0.5. A
    // zero radius skips the division and leaves it at the centre.
    if (r > 0) {
      out.fx = (fx - cx) / r;
      out.fy = (fy - cy) / r;
    }
  }
  // The order matters: unit space, gradientTransform, then the shape's box, then the picture. For
  // a box from x 10 to 30, a gradient x of 0.5 lands at 20.
  Matrix toUser = Multiply(unit, ParseTransformList(g.transform));
  if (!userSpace) {
    const Matrix box{bounds.maxX - bounds.minX, 0, 0, bounds.maxY - bounds.minY, bounds.minX, bounds.minY};
    toUser = Multiply(toUser, box);
  }
  Invert(Multiply(toUser, toPicture), out.toGradient);  // all zeros when it has no extent
  out.spread = SpreadCode(g.spread);
  out.stops = g.stops;
  // This changes the copy in `out`, so the opacity of one shape does not leak into the next. A
  // stop at 0.5 under a paint at 0.5 ends at 0.25.
  for (GradientStop& s : out.stops) s.opacity = std::clamp(s.opacity * paintOpacity, 0.0, 1.0);
  return true;
}

}  // namespace svgtext
