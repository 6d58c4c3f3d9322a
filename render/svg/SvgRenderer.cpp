/*
 * Walks a parsed SVG document and draws it on a cairo surface as it goes, without building a scene
 * first. Render parses the text, RenderNodes visits the elements in document order, and OnNode
 * hands each known one to its shape method. The state in force is attrs together with the cairo
 * matrix; PushAttrs and PopAttrs save and restore the two as one and must be paired. Opacity is
 * the exception to plain inheritance: each level holds its own alpha, and the levels are
 * multiplied when painting.
 */
#include <cmath>
#include <cstring>

#include <rapidxml.hpp>

#include "platform/nanosvg/SvgNesting.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

// One paint's alpha multiplied by that of every pushed entry.
double StackedAlpha(double own, const std::vector<LRenderAttrs>& stack, LRGBA LRenderAttrs::*paint) {
  // A group at 0.5 holding a shape at 0.5 gives 0.25.
  for (const LRenderAttrs& e : stack) own *= (e.*paint).alpha;
  return own;
}

}  // namespace

void StartFromFullOpacity(LRenderAttrs& a) {
  a.fill.alpha = 1.0;
  a.stroke.alpha = 1.0;
  a.text.alpha = 1.0;
}

LSVG_Renderer::LSVG_Renderer(cairo_surface_t* surface, double width, double height)
    : mContext(cairo_create(surface)),
      mHeight(height),
      mScaleX(1.0),
      mScaleY(1.0),
      mWidth(width),
      mHasControlPoint(false),
      mControlX(0),
      mControlY(0),
      mTokenIndex(0),
      mArgumentsComplete(true) {
  cairo_set_line_width(mContext, 1.0);
  // A one-unit line at a whole coordinate then covers one row of pixels instead of half of two.
  cairo_translate(mContext, 0.5, 0.5);
}

// The copy shares the cairo context, so its matrix, path and drawing are common to both objects,
// while the attributes and stack are separate. Copied tokens still point into the same path text.
LSVG_Renderer::LSVG_Renderer(const LSVG_Renderer& other)
    : mContext(cairo_reference(other.mContext)),
      mHeight(other.mHeight),
      mScaleX(other.mScaleX),
      mScaleY(other.mScaleY),
      mWidth(other.mWidth),
      attrs(other.attrs),
      mStack(other.mStack),
      mHasControlPoint(other.mHasControlPoint),
      mControlX(other.mControlX),
      mControlY(other.mControlY),
      mClasses(other.mClasses),
      mTokenIndex(other.mTokenIndex),
      mArgumentsComplete(other.mArgumentsComplete),
      mTokens(other.mTokens) {}

LSVG_Renderer& LSVG_Renderer::operator=(const LSVG_Renderer& other) {
  if (this == &other) return *this;
  cairo_t* previous = mContext;
  // The new reference is taken before the old one is dropped, so a context that both objects
  // already share cannot be freed in between.
  mContext = cairo_reference(other.mContext);
  cairo_destroy(previous);
  mHeight = other.mHeight;
  mScaleX = other.mScaleX;
  mScaleY = other.mScaleY;
  mWidth = other.mWidth;
  attrs = other.attrs;
  mStack = other.mStack;
  mHasControlPoint = other.mHasControlPoint;
  mControlX = other.mControlX;
  mControlY = other.mControlY;
  mClasses = other.mClasses;
  mTokenIndex = other.mTokenIndex;
  mArgumentsComplete = other.mArgumentsComplete;
  mTokens = other.mTokens;
  return *this;
}

LSVG_Renderer::~LSVG_Renderer() { cairo_destroy(mContext); }

// The text is changed in place by the parser and by the style and path readers, so it must be
// writable and cannot be rendered a second time.
void LSVG_Renderer::Render(char* text) {
  // The XML parser and the walk recurse once per level, so deep nesting is refused first.
  if (!text || !*text || svgtext::NestsDeeperThan(text, svgtext::kMaxSvgNesting)) return;
  try {
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_trim_whitespace>(text);
    RenderNodes(&document, nullptr);
  } catch (...) {
    // Malformed text: what was drawn before the error stays drawn.
  }
}

void LSVG_Renderer::RenderNodes(Node* document, Node* parent) {
  // A null parent stands for the document itself, the start of the walk.
  for (Node* e = (parent ? parent : document)->first_node(); e; e = e->next_sibling()) {
    if (e->type() != rapidxml::node_element) continue;
    const char* name = e->name();
    if (std::strcmp(name, "svg") == 0) ReadSVGProperties(e);
    // Runs during the walk, so its classes reach only the elements that come later.
    if (std::strcmp(name, "style") == 0 && e->first_node()) ReadStyle(e->first_node()->value());
    if (std::strcmp(name, "g") == 0) {
      // Pushed before the group's own attributes are read, so that these, its transform included,
      // hold for the children and end with the group.
      PushAttrs();
      OnNode(e);
      RenderNodes(document, e);
      PopAttrs();
    } else {
      OnNode(e);
      RenderNodes(document, e);
    }
  }
}

void LSVG_Renderer::OnNode(Node* e) {
  switch (ClassifyName(e->name())) {
    case kCircle: ParseCircle(e); break;
    case kEllipse: ParseEllipse(e); break;
    // A group draws nothing; its attributes go into the set that RenderNodes has just opened.
    case kGroup: ParseAttrs(e); break;
    case kLine: ParseLine(e); break;
    case kPath: ParsePath(e); break;
    case kPolygon: ParsePoly(e, true); break;
    case kPolyline: ParsePoly(e, false); break;
    case kRect: ParseRect(e); break;
    case kText: ParseText(e); break;
    default: break;
  }
}

void LSVG_Renderer::PushAttrs() {
  // The matrix must be in attrs before the copy is pushed, as PopAttrs restores it from there.
  cairo_get_matrix(mContext, &attrs.savedTransform);
  mStack.push_back(attrs);
  // The saved entry keeps the outer alpha; leaving it in attrs as well would count it twice in
  // StackedAlpha.
  StartFromFullOpacity(attrs);
}

void LSVG_Renderer::PopAttrs() {
  if (mStack.empty()) return;
  attrs = std::move(mStack.back());
  mStack.pop_back();
  cairo_set_matrix(mContext, &attrs.savedTransform);
}

double LSVG_Renderer::CalcFillOpacity() { return StackedAlpha(attrs.fill.alpha, mStack, &LRenderAttrs::fill); }

double LSVG_Renderer::CalcStrokeOpacity() { return StackedAlpha(attrs.stroke.alpha, mStack, &LRenderAttrs::stroke); }

double LSVG_Renderer::CalcTextOpacity() { return StackedAlpha(attrs.text.alpha, mStack, &LRenderAttrs::text); }

void LSVG_Renderer::Fill(bool preserve) {
  // With no fill the path is left alone even when preserve is false.
  if (attrs.flags & LRenderAttrs::kNoFill) return;
  cairo_set_source_rgba(mContext, attrs.fill.red, attrs.fill.green, attrs.fill.blue, CalcFillOpacity());
  if (preserve) {
    cairo_fill_preserve(mContext);
  } else {
    cairo_fill(mContext);
  }
}

void LSVG_Renderer::Stroke(bool preserve) {
  if (attrs.flags & LRenderAttrs::kNoStroke) return;
  // The width is not multiplied by mScaleX or mScaleY, so a view box does not change it.
  cairo_set_line_width(mContext, attrs.strokeWidth);
  cairo_set_source_rgba(mContext, attrs.stroke.red, attrs.stroke.green, attrs.stroke.blue, CalcStrokeOpacity());
  if (preserve) {
    cairo_stroke_preserve(mContext);
  } else {
    cairo_stroke(mContext);
  }
}

void LSVG_Renderer::Paint() {
  // The fill must keep the path, which cairo_fill would clear, for the stroke that is then drawn
  // over it.
  Fill(true);
  Stroke(false);
}

void LSVG_Renderer::SetDash(const double* dashes, int count, double offset) {
  // cairo refuses negative dashes and an all-zero pattern by a permanent error.
  double sum = 0;
  bool usable = dashes && count > 0 && std::isfinite(offset);
  for (int i = 0; usable && i < count; ++i) {
    // The first bad entry ends the loop, so the sum is complete whenever usable is still true.
    usable = dashes[i] >= 0 && std::isfinite(dashes[i]);
    sum += dashes[i];
  }
  if (usable && sum > 0) {
    cairo_set_dash(mContext, dashes, count, offset);
  } else {
    // An unusable pattern gives a solid line and clears any earlier dashes.
    cairo_set_dash(mContext, nullptr, 0, 0);
  }
}

// Applies a transform only if the result is finite and invertible; otherwise it returns false with
// the context's matrix unchanged. A singular matrix would put the context into an error state that
// ends all further drawing.
bool TransformIfSound(cairo_t* cr, const cairo_matrix_t& transform) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The new transform acts on coordinates first and the current matrix after it, the same order as
  // cairo_transform.
  cairo_matrix_multiply(&m, &transform, &m);
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) {
    if (!std::isfinite(v)) return false;
  }
  // cairo's own test: the determinant, which underflows to 0 for tiny scales even where
  // cairo_matrix_invert still succeeds.
  const double det = m.xx * m.yy - m.yx * m.xy;
  // The inversion overwrites its argument, so it is tried on a copy.
  cairo_matrix_t check = m;
  if (det == 0 || !std::isfinite(det) || cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return false;
  cairo_set_matrix(cr, &m);
  return true;
}

}  // namespace LSVG
