#include "LT/image/SvgDrawing.h"

#include <algorithm>
#include <cmath>

namespace LT {
namespace {

void SetColor(cairo_t* cr, unsigned color, float opacity) {
  cairo_set_source_rgba(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0 * opacity);
}

void AddStop(cairo_pattern_t* p, double offset, unsigned color, float opacity) {
  cairo_pattern_add_color_stop_rgba(p, offset, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                    ((color >> 16) & 0xFF) / 255.0, ((color >> 24) & 0xFF) / 255.0 * opacity);
}

cairo_extend_t Extend(char spread) {
  switch (spread) {
    case NSVG_SPREAD_REFLECT: return CAIRO_EXTEND_REFLECT;
    case NSVG_SPREAD_REPEAT: return CAIRO_EXTEND_REPEAT;
    default: return CAIRO_EXTEND_PAD;
  }
}

// The gradient's map as cairo's pattern matrix (picture space to gradient space) scaled so
// that gradient space has about the size of the picture: cairo keeps pattern matrices in
// 16.16 fixed point, where the tiny entries of a unit-sized space would lose precision.
// False when the gradient has no extent.
bool PatternSpace(const NSVGgradient* g, cairo_matrix_t& toPattern, double& size) {
  cairo_matrix_init(&toPattern, g->xform[0], g->xform[1], g->xform[2], g->xform[3], g->xform[4], g->xform[5]);
  cairo_matrix_t toPicture = toPattern;
  if (cairo_matrix_invert(&toPicture) != CAIRO_STATUS_SUCCESS) return false;
  size = (std::hypot(toPicture.xx, toPicture.yx) + std::hypot(toPicture.xy, toPicture.yy)) / 2;
  if (!(size > 0) || !std::isfinite(size)) return false;
  cairo_matrix_t scale;
  cairo_matrix_init_scale(&scale, size, size);
  cairo_matrix_multiply(&toPattern, &toPattern, &scale);
  return true;
}

// A gradient without extent paints as its last stop, as SVG has it.
void SetLastStop(cairo_t* cr, const NSVGgradient* g, float opacity) {
  if (g->nstops > 0) {
    SetColor(cr, g->stops[g->nstops - 1].color, opacity);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
}

void UsePattern(cairo_t* cr, cairo_pattern_t* p, const NSVGgradient* g, const cairo_matrix_t& toPattern,
                float opacity) {
  for (int i = 0; i < g->nstops; ++i) {
    AddStop(p, std::clamp<double>(g->stops[i].offset, 0, 1), g->stops[i].color, opacity);
  }
  cairo_pattern_set_extend(p, Extend(g->spread));
  cairo_pattern_set_matrix(p, &toPattern);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void SetPaint(cairo_t* cr, const NSVGpaint& paint, float opacity) {
  switch (paint.type) {
    case NSVG_PAINT_COLOR: SetColor(cr, paint.color, opacity); break;
    case NSVG_PAINT_LINEAR_GRADIENT: SetLinearGradientSource(cr, paint.gradient, opacity); break;
    case NSVG_PAINT_RADIAL_GRADIENT: SetRadialGradientSource(cr, paint.gradient, opacity); break;
    default: break;
  }
}

bool HasPaint(const NSVGpaint& paint) {
  return paint.type == NSVG_PAINT_COLOR ||
         ((paint.type == NSVG_PAINT_LINEAR_GRADIENT || paint.type == NSVG_PAINT_RADIAL_GRADIENT) && paint.gradient);
}

// cairo puts the whole context into a permanent error for a negative dash or an all-zero list.
void SetDashes(cairo_t* cr, const NSVGshape& s) {
  const int count = std::min<int>(s.strokeDashCount, 8);
  double dashes[8];
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    dashes[i] = s.strokeDashArray[i];
    if (!(dashes[i] >= 0) || !std::isfinite(dashes[i])) return cairo_set_dash(cr, nullptr, 0, 0);
    sum += dashes[i];
  }
  if (count > 0 && sum > 0 && std::isfinite(s.strokeDashOffset)) {
    cairo_set_dash(cr, dashes, count, s.strokeDashOffset);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void AddPaths(cairo_t* cr, const NSVGpath* path) {
  for (; path; path = path->next) {
    if (path->npts < 1 || !path->pts) continue;
    const float* p = path->pts;
    cairo_move_to(cr, p[0], p[1]);
    for (int i = 1; i < path->npts - 2; i += 3) {
      const float* c = p + 2 * i;
      cairo_curve_to(cr, c[0], c[1], c[2], c[3], c[4], c[5]);
    }
    if (path->closed) cairo_close_path(cr);
  }
}

}  // namespace

void SetLinearGradientSource(cairo_t* cr, const NSVGgradient* g, float opacity) {
  if (!cr || !g) return;
  cairo_matrix_t toPattern;
  double size = 0;
  if (!PatternSpace(g, toPattern, size)) return SetLastStop(cr, g, opacity);
  // Gradient space runs along its y axis.
  UsePattern(cr, cairo_pattern_create_linear(0, 0, 0, size), g, toPattern, opacity);
}

void SetRadialGradientSource(cairo_t* cr, const NSVGgradient* g, float opacity) {
  if (!cr || !g) return;
  cairo_matrix_t toPattern;
  double size = 0;
  if (!PatternSpace(g, toPattern, size)) return SetLastStop(cr, g, opacity);
  // From the focal point (radius 0) out to the unit circle, both in gradient space, so the
  // focal point follows every transform of the gradient.
  UsePattern(cr, cairo_pattern_create_radial(g->fx * size, g->fy * size, 0, 0, 0, size), g, toPattern, opacity);
}

void RenderSVG(cairo_t* cr, const NSVGimage* image) {
  if (!cr || !image) return;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const NSVGshape* s = image->shapes; s; s = s->next) {
    cairo_new_path(cr);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(std::clamp<int>(s->strokeLineCap, 0, 2)));
    cairo_set_line_join(cr, static_cast<cairo_line_join_t>(std::clamp<int>(s->strokeLineJoin, 0, 2)));
    cairo_set_line_width(cr, std::max(0.0, static_cast<double>(s->strokeWidth)));
    cairo_set_miter_limit(cr, std::isfinite(s->miterLimit) ? s->miterLimit : 4.0);
    SetDashes(cr, *s);
    AddPaths(cr, s->paths);
    const bool fill = HasPaint(s->fill), stroke = HasPaint(s->stroke);
    if (fill) {
      SetPaint(cr, s->fill, s->opacity);
      if (stroke) {
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (stroke) {
      SetPaint(cr, s->stroke, s->opacity);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
  }
}

}  // namespace LT
