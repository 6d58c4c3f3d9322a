/*
 * Starting values for colours and attribute sets.
 */
#include "include/zreport/SvgRenderer.h"

namespace LSVG {

LRGBA::LRGBA() : red(0), green(0), blue(0), alpha(1.0) {}
LRGBA::LRGBA(double r, double g, double b, double a) : red(r), green(g), blue(b), alpha(a) {}

// Both paints start switched off: a shape is filled or stroked only once ApplyPaint has cleared
// the matching bit, though the colours already hold opaque black.
LRenderAttrs::LRenderAttrs() : flags(kNoFill | kNoStroke), fontSize(0), strokeWidth(1.0) {
  cairo_matrix_init_identity(&savedTransform);
}
LRenderAttrs::LRenderAttrs(const LRenderAttrs&) = default;
LRenderAttrs::LRenderAttrs(LRenderAttrs&&) noexcept = default;
LRenderAttrs& LRenderAttrs::operator=(const LRenderAttrs&) = default;
LRenderAttrs& LRenderAttrs::operator=(LRenderAttrs&&) noexcept = default;
LRenderAttrs::~LRenderAttrs() = default;

}  // namespace LSVG
