#include "LT/draw/RoundRectPath.h"

namespace LT {

void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  if (r > w - r) r = w * 0.5;
  if (r > h - r) r = h * 0.5;
  // Control points at this fraction of the radius make a quarter curve close to a circle.
  const double k = r * 0.55228475;
  cairo_move_to(cr, x + r, y);
  cairo_rel_line_to(cr, w - 2 * r, 0);
  cairo_rel_curve_to(cr, k, 0, r, r - k, r, r);
  cairo_rel_line_to(cr, 0, h - 2 * r);
  cairo_rel_curve_to(cr, 0, k, k - r, r, -r, r);
  cairo_rel_line_to(cr, 2 * r - w, 0);
  cairo_rel_curve_to(cr, -k, 0, -r, k - r, -r, -r);
  cairo_rel_line_to(cr, 0, 2 * r - h);
  cairo_rel_curve_to(cr, 0, -k, r - k, -r, r, -r);
  cairo_close_path(cr);
}

}  // namespace LT
