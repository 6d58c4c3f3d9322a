#pragma once

namespace svgtext {

// An elliptical arc in centre form: centre, radii (enlarged when too small to reach the end
// point), rotation in radians, start angle and sweep.
struct CenterArc {
  double cx, cy, rx, ry, phi, theta1, delta;
};

enum class ArcShape { kNothing, kLine, kArc };

// The endpoint-to-centre conversion of the SVG 1.1 implementation notes, from the current point
// (x0, y0) to (x, y). kNothing when the end is the current point; kLine when a radius is 0 or
// the numbers give no finite arc (cairo aborts on a NaN angle, so nothing non-finite leaves here).
ArcShape ToCenterArc(double x0, double y0, double rx, double ry, double angleDegrees, int largeArc, int sweep,
                     double x, double y, CenterArc& arc);

}  // namespace svgtext
