#include <cmath>

#include <rapidxml.hpp>

#include "platform/nanosvg/SvgNumber.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

double R(double v) { return std::floor(v + 0.5); }

double Number(rapidxml::xml_node<char>* e, const char* name) {
  const auto* a = e->first_attribute(name);
  return a ? ParseNumber(a->value()) : 0;
}

double OutlineWidth(const LRenderAttrs& attrs) {
  return (attrs.flags & LRenderAttrs::kNoStroke) ? 0 : attrs.strokeWidth;
}

// An ellipse about the centre (device units) whose outline lies inside its box: the radii
// lose half the line width. A box exactly as wide as its outline would scale by 0, which
// stops the context for good: false then, and no path is added.
bool AddEllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double lineWidth) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, cx, cy);
  cairo_matrix_scale(&m, rx - lineWidth / 2, ry - lineWidth / 2);
  cairo_save(cr);
  const bool drawn = TransformIfSound(cr, m);
  if (drawn) cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  return drawn;
}

}  // namespace

void LSVG_Renderer::ParseCircle(Node* e) {
  PushAttrs();
  ParseAttrs(e);
  cairo_new_path(mContext);
  const double r = Number(e, "r");
  if (r > 0 && AddEllipsePath(mContext, Number(e, "cx") * mScaleX, Number(e, "cy") * mScaleY, r * mScaleX,
                              r * mScaleY, OutlineWidth(attrs))) {
    Paint();
  }
  PopAttrs();
}

void LSVG_Renderer::ParseEllipse(Node* e) {
  PushAttrs();
  ParseAttrs(e);
  cairo_new_path(mContext);
  const double rx = Number(e, "rx"), ry = Number(e, "ry");
  if (rx > 0 && ry > 0 &&
      AddEllipsePath(mContext, Number(e, "cx") * mScaleX, Number(e, "cy") * mScaleY, rx * mScaleX, ry * mScaleY,
                     OutlineWidth(attrs))) {
    Paint();
  }
  PopAttrs();
}

void LSVG_Renderer::ParseLine(Node* e) {
  PushAttrs();
  ParseAttrs(e);
  cairo_new_path(mContext);
  cairo_move_to(mContext, R(Number(e, "x1") * mScaleX), R(Number(e, "y1") * mScaleY));
  cairo_line_to(mContext, R(Number(e, "x2") * mScaleX), R(Number(e, "y2") * mScaleY));
  Stroke(false);  // a line is never filled
  PopAttrs();
}

void LSVG_Renderer::ParsePoly(Node* e, bool closed) {
  PushAttrs();
  ParseAttrs(e);
  cairo_new_path(mContext);
  auto* points = e->first_attribute("points");
  const std::vector<const char*> tokens = NextListToken(points ? points->value() : e->value());
  if (tokens.size() > 2) {
    cairo_move_to(mContext, R(svgtext::ReadNumber(tokens[0]) * mScaleX), R(svgtext::ReadNumber(tokens[1]) * mScaleY));
    for (size_t i = 2; i + 1 < tokens.size(); i += 2) {
      cairo_line_to(mContext, R(svgtext::ReadNumber(tokens[i]) * mScaleX),
                    R(svgtext::ReadNumber(tokens[i + 1]) * mScaleY));
    }
    if (closed) {
      cairo_close_path(mContext);
      Fill(true);
    }
    Stroke(false);
  }
  PopAttrs();
}

void LSVG_Renderer::ParseRect(Node* e) {
  PushAttrs();
  ParseAttrs(e);
  cairo_new_path(mContext);
  const double x = Number(e, "x"), y = Number(e, "y"), w = Number(e, "width"), h = Number(e, "height");
  if (w > 0 && h > 0) {
    cairo_move_to(mContext, R(x * mScaleX), R(y * mScaleY));
    cairo_line_to(mContext, R((x + w) * mScaleX), R(y * mScaleY));
    cairo_line_to(mContext, R((x + w) * mScaleX), R((y + h) * mScaleY));
    cairo_line_to(mContext, R(x * mScaleX), R((y + h) * mScaleY));
    cairo_close_path(mContext);
    Paint();
  }
  PopAttrs();
}

}  // namespace LSVG
