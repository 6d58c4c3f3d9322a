/*
 * Converts an arc given by its end points into centre, radii, start angle and sweep. ToCenterArc
 * works in a frame turned by the ellipse's rotation, with its origin midway between the end
 * points, and then maps the centre back. AngleBetween measures both angles on the unit circle, and
 * AllFinite decides whether the result may be drawn as an arc.
 */
#include "platform/nanosvg/SvgArc.h"

#include <algorithm>
#include <cmath>

#include "platform/shared/Angles.h"

namespace svgtext {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Signed angle from u to v. The cosine is clamped: rounding can push it past ±1, and acos
// of that is NaN.
double AngleBetween(double ux, double uy, double vx, double vy) {
  const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
  double cosine = lengths > 0 ? (ux * vx + uy * vy) / lengths : 1.0;
  if (!std::isfinite(cosine)) cosine = 1.0;
  const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return ux * vy - uy * vx < 0 ? -angle : angle;
}

bool AllFinite(const CenterArc& a) {
  return std::isfinite(a.cx) && std::isfinite(a.cy) && std::isfinite(a.rx) && std::isfinite(a.ry) &&
         std::isfinite(a.phi) && std::isfinite(a.theta1) && std::isfinite(a.delta);
}

}  // namespace

ArcShape ToCenterArc(double x0, double y0, double rx, double ry, double angleDegrees, int largeArc, int sweep,
                     double x, double y, CenterArc& arc) {
  if (x0 == x && y0 == y) return ArcShape::kNothing;
  if (rx == 0 || ry == 0) return ArcShape::kLine;
  const double phi = angleDegrees * fbl::kRadiansPerDegree;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double hx = (x0 - x) / 2, hy = (y0 - y) / 2;
  const double x1 = cosPhi * hx + sinPhi * hy;
  const double y1 = -sinPhi * hx + cosPhi * hy;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Above 1 the ellipse cannot span both points. From (0, 0) to (4, 0) with radii 1, lambda is 4,
  // so both radii double to 2 and the centre lands at (2, 0).
  if (lambda > 1) {
    const double grow = std::sqrt(lambda);
    rx *= grow;
    ry *= grow;
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
  const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
  // After enlarging, the numerator is about 0 and rounding can make it negative, which sqrt would
  // turn into NaN.
  double coefficient = numerator < 0 || denominator <= 0 ? 0.0 : std::sqrt(numerator / denominator);
  // Two centres fit; the flags, expected as 0 or 1, pick one.
  if (largeArc == sweep) coefficient = -coefficient;
  const double cxp = coefficient * rx * y1 / ry;
  const double cyp = -coefficient * ry * x1 / rx;
  arc.cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2;
  arc.cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2;
  arc.rx = rx;
  arc.ry = ry;
  arc.phi = phi;
  const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
  arc.theta1 = AngleBetween(1, 0, ux, uy);
  arc.delta = AngleBetween(ux, uy, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  // AngleBetween returns the shorter way round. With sweep 1, -90 degrees becomes 270.
  if (sweep == 0 && arc.delta > 0) arc.delta -= 2 * kPi;
  if (sweep == 1 && arc.delta < 0) arc.delta += 2 * kPi;
  return AllFinite(arc) && arc.rx > 0 && arc.ry > 0 ? ArcShape::kArc : ArcShape::kLine;
}

}  // namespace svgtext
