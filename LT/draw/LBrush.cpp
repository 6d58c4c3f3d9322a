/*
 * Manages the reference each brush holds on its cairo pattern: constructors from a colour make a
 * new pattern, copies take another reference, and the destructor drops one. Two brushes built
 * separately from one colour are therefore not the same brush.
 */
#include "LT/draw/LBrush.h"

#include "LT/draw/CairoColor.h"

namespace LT {

LBrush::LBrush() : mPattern(cairo_pattern_create_rgb(0, 0, 0)) {}

namespace {

cairo_pattern_t* SolidPattern(const LColor& color) {
  const CairoRGBA c = ToCairo(color);
  return cairo_pattern_create_rgba(c.red, c.green, c.blue, c.alpha);
}

}  // namespace

LBrush::LBrush(const LColor& color) : mColor(color), mPattern(SolidPattern(color)) {}

// Delegates so that even the no-fill brush has a pattern; copying and destroying then need no
// special case.
LBrush::LBrush(NoFillTag) : LBrush() { mNoFill = true; }

LBrush::LBrush(const LBrush& other)
    : mColor(other.mColor), mPattern(cairo_pattern_reference(other.mPattern)), mNoFill(other.mNoFill) {}

LBrush& LBrush::operator=(const LBrush& other) {
  // Reference first: assigning a brush to itself must not free the pattern.
  cairo_pattern_t* kept = cairo_pattern_reference(other.mPattern);
  cairo_pattern_destroy(mPattern);
  mPattern = kept;
  mColor = other.mColor;
  mNoFill = other.mNoFill;
  return *this;
}

LBrush::~LBrush() { cairo_pattern_destroy(mPattern); }

const LBrush& GetEmptyBrush() {
  static const LBrush brush{LBrush::NoFillTag{}};
  return brush;
}

namespace {
// Builds the shared brush during static initialisation, not at the first drawing call that asks
// for it.
[[maybe_unused]] const bool kEmptyBrushBuilt = (GetEmptyBrush(), true);
}  // namespace

}  // namespace LT
