// Outlines and fills of the cairo context.
#include <cmath>
#include <span>
#include <vector>

#include "LT/draw/CairoColor.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/RoundRectPath.h"

namespace LT {
namespace {

constexpr double kTwoPi = 2 * M_PI;

// A circle of radius 1 about the box centre, scaled to the radii; the state is restored so the
// line width stays unscaled while the path keeps the ellipse.
void AddEllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // cairo_arc draws a line from the current point, if there is one, to the start of the arc, so
  // the path must be empty here; cairo_stroke and cairo_fill leave it so.
  cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
  cairo_restore(cr);
}

}  // namespace

// Nothing remembers which pen the context holds, so the stroking methods call this each time: the
// outline text effect, for one, leaves the line width at 1.
void LCairoDC::ApplyPen() {
  if (!mCr) return;
  SetSourceColor(mCr, mPen.color);
  const std::span<const double> dash = DashLengths(mPen.style);
  // Dash lengths scale with the width; all-zero lengths would put cairo in an error state for
  // good, so a pen of width 0 or less draws solid.
  if (!dash.empty() && mPen.width > 0) {
    // The span is read-only, so the lengths are scaled in a copy; cairo keeps its own copy of the
    // array.
    std::vector<double> scaled(dash.begin(), dash.end());
    for (double& length : scaled) length *= mPen.width;
    cairo_set_dash(mCr, scaled.data(), static_cast<int>(scaled.size()), 0);
  } else {
    // Clears a dash left by an earlier pen, which a solid line would otherwise inherit.
    cairo_set_dash(mCr, nullptr, 0, 0);
  }
  cairo_set_line_width(mCr, mPen.width);
}

// Needs at least one point, which the callers' count checks ensure. The path is left open; the
// inset moves it as a whole, right and down, without shrinking it.
void LCairoDC::PathThrough(const std::vector<LPoint>& points, double inset) {
  cairo_move_to(mCr, X(points[0].x) + inset, Y(points[0].y) + inset);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(mCr, X(points[i].x) + inset, Y(points[i].y) + inset);
}

void LCairoDC::DrawPolyline(const std::vector<LPoint>& points) {
  if (!CanStroke() || points.size() < 2) return;
  ApplyPen();
  PathThrough(points, Inset());
  cairo_stroke(mCr);
}

void LCairoDC::DrawPolygon(const std::vector<LPoint>& points) {
  if (!CanStroke() || points.size() < 3) return;
  ApplyPen();
  PathThrough(points, Inset());
  // The last side is an ordinary line back to the start, not cairo_close_path, so the first corner
  // gets two line ends instead of a join.
  cairo_line_to(mCr, X(points[0].x) + Inset(), Y(points[0].y) + Inset());
  cairo_stroke(mCr);
}

void LCairoDC::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!CanStroke()) return;
  ApplyPen();
  const double p = Inset();
  cairo_move_to(mCr, X(x1) + p, Y(y1) + p);
  cairo_line_to(mCr, X(x2) + p, Y(y2) + p);
  cairo_stroke(mCr);
}

void LCairoDC::DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!CanStroke() || w <= 0 || h <= 0) return;
  // A stroke lies half on each side of its path, so the radii shrink by half the pen width: a box
  // 10 wide with a pen of 2 has radius 4 and ink out to 5, the edge of the box.
  const double rx = (w - mPen.width) / 2.0, ry = (h - mPen.width) / 2.0;
  // A box as wide as the pen leaves a zero radius: a singular matrix for cairo.
  if (rx == 0 || ry == 0) return;
  AddEllipsePath(mCr, X(x) + w / 2.0, Y(y) + h / 2.0, rx, ry);
  ApplyPen();
  cairo_stroke(mCr);
}

void LCairoDC::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!CanStroke()) return;
  ApplyPen();
  const double p = Inset();
  // The whole pen width comes off the size, half for each side: a box 20 wide at 10 with a pen of
  // 2 has its path from 11 to 29 and its ink from 10 to 30.
  cairo_rectangle(mCr, X(x) + p, Y(y) + p, static_cast<double>(w) - mPen.width, static_cast<double>(h) - mPen.width);
  cairo_stroke(mCr);
}

void LCairoDC::DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) {
  if (!CanStroke()) return;
  ApplyPen();
  const double p = Inset();
  AddRoundRectPath(mCr, X(x) + p, Y(y) + p, static_cast<double>(w) - mPen.width, static_cast<double>(h) - mPen.width,
                   radius);
  cairo_stroke(mCr);
}

void LCairoDC::FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The size check also keeps a zero scale, which cairo cannot invert, out of AddEllipsePath.
  if (!CanFill() || w <= 0 || h <= 0) return;
  cairo_set_source(mCr, mBrush.GetPattern());
  AddEllipsePath(mCr, X(x) + w / 2.0, Y(y) + h / 2.0, w / 2.0, h / 2.0);
  cairo_fill(mCr);
}

void LCairoDC::FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) {
  if (!mCr) return;
  const double x = X(rect.x), y = Y(rect.y);
  // Direction 1 runs left to right, any other value top to bottom. The end colour is reached one
  // unit before the far edge, at 99 for a width of 100 from 0, and cairo pads the rest with it.
  cairo_pattern_t* gradient = direction == 1 ? cairo_pattern_create_linear(x, y, x + rect.width - 1, y)
                                             : cairo_pattern_create_linear(x, y, x, y + rect.height - 1);
  const CairoRGBA a = ToCairo(from), b = ToCairo(to);
  cairo_pattern_add_color_stop_rgba(gradient, 0, a.red, a.green, a.blue, a.alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, b.red, b.green, b.blue, b.alpha);
  cairo_rectangle(mCr, x, y, rect.width, rect.height);
  cairo_set_source(mCr, gradient);
  cairo_fill(mCr);
  // The context took its own reference in cairo_set_source, so this gives up only the one from
  // creation.
  cairo_pattern_destroy(gradient);
}

void LCairoDC::FillPolygon(const std::vector<LPoint>& points) {
  if (!CanFill() || points.size() < 3) return;
  cairo_set_source(mCr, mBrush.GetPattern());
  // Half the pen width in, so the fill matches the outline DrawPolygon strokes.
  PathThrough(points, Inset());
  cairo_line_to(mCr, X(points[0].x) + Inset(), Y(points[0].y) + Inset());
  cairo_fill(mCr);
}

void LCairoDC::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!CanFill() || w <= 0 || h <= 0) return;
  cairo_set_source(mCr, mBrush.GetPattern());
  cairo_rectangle(mCr, X(x), Y(y), w, h);
  cairo_fill(mCr);
}

// All boxes form one path with one fill, so under cairo's default winding rule a half transparent
// brush paints overlapping boxes once, not twice. An empty list paints nothing.
void LCairoDC::FillRects(const std::vector<LRect>& rects) {
  if (!CanFill()) return;
  cairo_set_source(mCr, mBrush.GetPattern());
  for (const LRect& r : rects) cairo_rectangle(mCr, X(r.x), Y(r.y), r.width, r.height);
  cairo_fill(mCr);
}

void LCairoDC::FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) {
  if (!CanFill()) return;
  cairo_set_source(mCr, mBrush.GetPattern());
  AddRoundRectPath(mCr, X(x), Y(y), w, h, radius);
  cairo_fill(mCr);
}

}  // namespace LT
