#include "platform/nanosvg/SvgPathBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/nanosvg/SvgArc.h"

namespace svgtext {

void PathBuilder::EndSubpath(bool closed) {
  if (mPoints.size() >= 8) {
    mKept += mPoints.size();
    mPaths.push_back(PathDraft{std::move(mPoints), closed});
  }
  mPoints.clear();
}

void PathBuilder::MoveTo(double x, double y) {
  EndSubpath(false);
  mPoints = {x, y};
  mX = x;
  mY = y;
}

void PathBuilder::CubicTo(double x1, double y1, double x2, double y2, double x, double y) {
  if (mKept + mPoints.size() + 8 > kMaxPathValues) {
    mOverflowed = true;
  } else {
    if (mPoints.empty()) mPoints = {mX, mY};
    mPoints.insert(mPoints.end(), {x1, y1, x2, y2, x, y});
  }
  mX = x;
  mY = y;
}

void PathBuilder::LineTo(double x, double y) {
  const double dx = x - mX, dy = y - mY;
  CubicTo(mX + dx / 3, mY + dy / 3, x - dx / 3, y - dy / 3, x, y);
}

void PathBuilder::QuadTo(double qx, double qy, double x, double y) {
  CubicTo(mX + 2.0 / 3 * (qx - mX), mY + 2.0 / 3 * (qy - mY), x + 2.0 / 3 * (qx - x), y + 2.0 / 3 * (qy - y), x, y);
}

void PathBuilder::ArcTo(double rx, double ry, double angleDegrees, int largeArc, int sweep, double x, double y) {
  CenterArc arc{};
  switch (ToCenterArc(mX, mY, rx, ry, angleDegrees, largeArc, sweep, x, y, arc)) {
    case ArcShape::kNothing: return;
    case ArcShape::kLine: LineTo(x, y); return;
    case ArcShape::kArc: break;
  }
  // Quarter turns at most per curve keep the cubic within a fraction of a pixel of the arc.
  const double quarter = 1.5707963267948966;
  const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.delta) / quarter - 1e-9)));
  const double step = arc.delta / segments;
  const double kappa = 4.0 / 3.0 * std::tan(step / 4);
  const double cp = std::cos(arc.phi), sp = std::sin(arc.phi);
  auto map = [&](double ux, double uy, double& px, double& py) {
    px = arc.cx + arc.rx * cp * ux - arc.ry * sp * uy;
    py = arc.cy + arc.rx * sp * ux + arc.ry * cp * uy;
  };
  for (int i = 0; i < segments; ++i) {
    const double t0 = arc.theta1 + step * i, t1 = t0 + step;
    const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
    double x1, y1, x2, y2, ex, ey;
    map(c0 - kappa * s0, s0 + kappa * c0, x1, y1);
    map(c1 + kappa * s1, s1 - kappa * c1, x2, y2);
    map(c1, s1, ex, ey);
    if (i == segments - 1) ex = x, ey = y;  // no drift at the end point
    CubicTo(x1, y1, x2, y2, ex, ey);
  }
}

void PathBuilder::Close() {
  if (mPoints.empty()) return;
  const double sx = mPoints[0], sy = mPoints[1];
  if (mX != sx || mY != sy) LineTo(sx, sy);
  EndSubpath(true);
  mPoints = {sx, sy};
  mX = sx;
  mY = sy;
}

std::vector<PathDraft> PathBuilder::Finish() {
  EndSubpath(false);
  return std::move(mPaths);
}

}  // namespace svgtext
