/*
 * Turns SVG text into the linked NSVGimage structure that callers read, and frees it again.
 * nsvgParse checks the markup limits, lets rapidxml parse the text in place and has ReadDrawing
 * collect a Drawing, which MakeImage then copies into plain heap structs. Colours are packed and
 * gradients resolved during that copy, so the result keeps no pointer into the input text or the
 * Drawing. Each struct is linked or released before a failure can propagate, which lets nsvgDelete
 * clean up an image at any stage of filling.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/nanosvg/NanoSvg.h"
#include "platform/nanosvg/SvgDocument.h"
#include "platform/nanosvg/SvgNesting.h"

namespace svgtext {
namespace {

// Picture coordinates far outside any page carry no meaning; keeping them in float range
// avoids an undefined conversion.
float ToFloat(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<float>(std::clamp(v, -1e9, 1e9));
}

// Adding 0.5 before the cast rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5 =
// 128.
unsigned Alpha(double opacity) { return static_cast<unsigned>(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5); }

NSVGgradient* MakeGradient(const ResolvedGradient& g) {
  auto* out = new NSVGgradient{};
  const Matrix& m = g.toGradient;
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) out->xform[i] = ToFloat(values[i]);
  out->spread = static_cast<char>(g.spread);
  out->fx = ToFloat(g.fx);
  out->fy = ToFloat(g.fy);
  // The gradient belongs to no shape yet, so nsvgDelete could not reach it. That is why a failed
  // stop array is noticed here and the gradient deleted before throwing.
  out->stops = new (std::nothrow) NSVGgradientStop[g.stops.size()];
  if (!out->stops) {
    delete out;
    throw std::bad_alloc();
  }
  out->nstops = static_cast<int>(g.stops.size());
  for (size_t i = 0; i < g.stops.size(); ++i) {
    out->stops[i].color = g.stops[i].rgb | (Alpha(g.stops[i].opacity) << 24);
    out->stops[i].offset = ToFloat(g.stops[i].offset);
  }
  return out;
}

void FillPaint(NSVGpaint& out, const Paint& paint, double opacity, const ShapeDraft& shape, const Drawing& drawing) {
  // The type says which union member is live, and DeletePaint relies on it. It becomes a gradient
  // type only after MakeGradient has returned, so a throw or an unknown gradient id leaves a paint
  // without a pointer to free.
  out.type = NSVG_PAINT_NONE;
  if (paint.kind == Paint::kColor) {
    out.type = NSVG_PAINT_COLOR;
    out.color = paint.rgb | (Alpha(opacity) << 24);
  } else if (paint.kind == Paint::kGradient) {
    ResolvedGradient g;
    // Opacity goes into the alpha of the stops here, since a gradient paint has no colour of its
    // own to carry it.
    if (!ResolveGradient(drawing.gradients, paint.gradient, shape.elementBounds, shape.toPicture, opacity,
                         drawing.context, g)) {
      return;
    }
    out.gradient = MakeGradient(g);
    out.type = static_cast<signed char>(g.radial ? NSVG_PAINT_RADIAL_GRADIENT : NSVG_PAINT_LINEAR_GRADIENT);
  }
}

NSVGpath* MakePath(const PathDraft& draft) {
  auto* path = new NSVGpath{};
  path->pts = new (std::nothrow) float[draft.points.size()];
  if (!path->pts) {
    delete path;
    throw std::bad_alloc();
  }
  for (size_t i = 0; i < draft.points.size(); ++i) path->pts[i] = ToFloat(draft.points[i]);
  // Two floats make one point: 8 values give npts 4, a start point and one cubic curve.
  path->npts = static_cast<int>(draft.points.size() / 2);
  path->closed = draft.closed ? 1 : 0;
  return path;
}

// Fills a shape already linked into the image, so nsvgDelete frees whatever was made when an
// allocation fails half way.
void FillShape(NSVGshape& out, const ShapeDraft& s, const Drawing& drawing) {
  out.opacity = ToFloat(s.opacity);
  out.strokeWidth = ToFloat(s.strokeWidth);
  out.strokeDashOffset = ToFloat(s.dashOffset);
  // strokeDashArray has room for 8 entries; further dashes are dropped.
  out.strokeDashCount = static_cast<char>(std::min<size_t>(s.dashes.size(), 8));
  for (int i = 0; i < out.strokeDashCount; ++i) out.strokeDashArray[i] = ToFloat(s.dashes[static_cast<size_t>(i)]);
  out.strokeLineJoin = static_cast<char>(s.lineJoin);
  out.strokeLineCap = static_cast<char>(s.lineCap);
  out.miterLimit = ToFloat(s.miterLimit);
  FillPaint(out.fill, s.fill, s.fillOpacity, s, drawing);
  FillPaint(out.stroke, s.stroke, s.strokeOpacity, s, drawing);
  // The tail pointer appends at the end, which keeps the paths in document order without walking
  // the list each time.
  NSVGpath** tail = &out.paths;
  for (const PathDraft& p : s.paths) {
    *tail = MakePath(p);
    tail = &(*tail)->next;
  }
}

NSVGimage* MakeImage(const Drawing& drawing) {
  // The braces zero every field here and in each new shape, so null lists and NSVG_PAINT_NONE are
  // in place before anything can fail.
  auto* image = new NSVGimage{};
  try {
    image->width = ToFloat(drawing.width);
    image->height = ToFloat(drawing.height);
    NSVGshape** tail = &image->shapes;
    for (const ShapeDraft& s : drawing.shapes) {
      *tail = new NSVGshape{};
      FillShape(**tail, s, drawing);
      tail = &(*tail)->next;
    }
  } catch (...) {
    nsvgDelete(image);
    throw;
  }
  return image;
}

void DeletePaint(NSVGpaint& paint) {
  if (paint.type == NSVG_PAINT_LINEAR_GRADIENT || paint.type == NSVG_PAINT_RADIAL_GRADIENT) {
    delete[] paint.gradient->stops;
    delete paint.gradient;
  }
}

}  // namespace
}  // namespace svgtext

extern "C" NSVGimage* nsvgParse(char* input, const char* /*units*/, float dpi) {
  // This has to come before parsing, because rapidxml descends recursively and deep nesting would
  // use up the stack.
  if (!input || svgtext::ExceedsMarkupLimits(input, svgtext::kMaxSvgElements, svgtext::kMaxSvgAttributes)) {
    return nullptr;
  }
  try {
    rapidxml::xml_document<char> document;
    // Parsing writes terminators into the input and the nodes point into it, so the text must stay
    // alive until MakeImage has finished.
    document.parse<0>(input);
    svgtext::Drawing drawing;
    if (!svgtext::ReadDrawing(document, dpi > 0 && std::isfinite(dpi) ? dpi : 72.0, drawing)) return nullptr;
    return svgtext::MakeImage(drawing);
  } catch (...) {
    // Malformed XML (rapidxml's parse_error) or memory running out: no picture.
    return nullptr;
  }
}

extern "C" void nsvgDelete(NSVGimage* image) {
  if (!image) return;
  for (NSVGshape* shape = image->shapes; shape;) {
    for (NSVGpath* path = shape->paths; path;) {
      // The link is read before its owner is deleted; the shape loop does the same.
      NSVGpath* next = path->next;
      delete[] path->pts;
      delete path;
      path = next;
    }
    svgtext::DeletePaint(shape->fill);
    svgtext::DeletePaint(shape->stroke);
    NSVGshape* next = shape->next;
    delete shape;
    shape = next;
  }
  delete image;
}
