#include "platform/nanosvg/SvgShapes.h"

#include <algorithm>
#include <vector>

#include "platform/nanosvg/SvgPathData.h"

namespace svgtext {
namespace {

// How far the control points of a quarter circle stand from its ends, in radii.
constexpr double kKappa = 0.5522847493;

struct Element {
  const XmlNode* node;
  const LengthContext& context;

  double Length(const char* name, Axis axis, double fallback = 0) const {
    return LengthOr(FindAttribute(node, name), context, axis, fallback);
  }
  const char* Text(const char* name) const { return FindAttribute(node, name); }
};

void AddEllipse(PathBuilder& b, double cx, double cy, double rx, double ry) {
  const double kx = rx * kKappa, ky = ry * kKappa;
  b.MoveTo(cx + rx, cy);
  b.CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  b.CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  b.CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  b.CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  b.Close();
}

bool BuildRect(const Element& e, PathBuilder& b) {
  const double x = e.Length("x", Axis::kX), y = e.Length("y", Axis::kY);
  const double w = e.Length("width", Axis::kX), h = e.Length("height", Axis::kY);
  if (!(w > 0 && h > 0)) return false;
  double rx = e.Length("rx", Axis::kX, -1), ry = e.Length("ry", Axis::kY, -1);
  if (rx < 0) rx = ry;  // one radius given: the other is the same
  if (ry < 0) ry = rx;
  rx = std::clamp(rx, 0.0, w / 2);
  ry = std::clamp(ry, 0.0, h / 2);
  if (rx == 0 || ry == 0) {
    b.MoveTo(x, y);
    b.LineTo(x + w, y);
    b.LineTo(x + w, y + h);
    b.LineTo(x, y + h);
  } else {
    const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    b.MoveTo(x + rx, y);
    b.LineTo(x + w - rx, y);
    b.CubicTo(x + w - kx, y, x + w, y + ky, x + w, y + ry);
    b.LineTo(x + w, y + h - ry);
    b.CubicTo(x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
    b.LineTo(x + rx, y + h);
    b.CubicTo(x + kx, y + h, x, y + h - ky, x, y + h - ry);
    b.LineTo(x, y + ry);
    b.CubicTo(x, y + ky, x + kx, y, x + rx, y);
  }
  b.Close();
  return true;
}

bool BuildPoly(const Element& e, PathBuilder& b, bool closed) {
  std::vector<double> n;
  ParsePointList(e.Text("points"), n);
  if (n.size() < 4) return false;
  b.MoveTo(n[0], n[1]);
  for (size_t i = 2; i + 1 < n.size(); i += 2) b.LineTo(n[i], n[i + 1]);
  if (closed) b.Close();
  return true;
}

}  // namespace

bool BuildShapeOutline(const XmlNode* node, const LengthContext& context, PathBuilder& b) {
  const Element e{node, context};
  const std::string_view name = LocalName(node);
  if (name == "path") {
    ParsePathData(e.Text("d"), b);
    return true;
  }
  if (name == "rect") return BuildRect(e, b);
  if (name == "circle") {
    const double r = e.Length("r", Axis::kDiagonal);
    if (!(r > 0)) return false;
    AddEllipse(b, e.Length("cx", Axis::kX), e.Length("cy", Axis::kY), r, r);
    return true;
  }
  if (name == "ellipse") {
    const double rx = e.Length("rx", Axis::kX), ry = e.Length("ry", Axis::kY);
    if (!(rx > 0 && ry > 0)) return false;
    AddEllipse(b, e.Length("cx", Axis::kX), e.Length("cy", Axis::kY), rx, ry);
    return true;
  }
  if (name == "line") {
    b.MoveTo(e.Length("x1", Axis::kX), e.Length("y1", Axis::kY));
    b.LineTo(e.Length("x2", Axis::kX), e.Length("y2", Axis::kY));
    return true;
  }
  if (name == "polyline") return BuildPoly(e, b, false);
  if (name == "polygon") return BuildPoly(e, b, true);
  return false;
}

}  // namespace svgtext
