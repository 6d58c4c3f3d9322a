#pragma once

#include <cairo.h>

#include "LT/draw/LColor.h"

namespace LT {

// A fill colour with the cairo pattern that paints it. Copies share the pattern, and sharing
// it is what makes two brushes "the same brush" for the page script.
class LBrush {
 public:
  // Opaque black, colour not set.
  LBrush();
  explicit LBrush(const LColor& color);
  LBrush(const LBrush& other);
  LBrush& operator=(const LBrush& other);
  ~LBrush();

  const LColor& GetColor() const { return mColor; }
  cairo_pattern_t* GetPattern() const { return mPattern; }
  bool IsNoFill() const { return mNoFill; }
  bool IsSameBrush(const LBrush& other) const { return mPattern == other.mPattern; }

 private:
  friend const LBrush& GetEmptyBrush();
  struct NoFillTag {};
  explicit LBrush(NoFillTag);

  LColor mColor;
  cairo_pattern_t* mPattern;
  bool mNoFill = false;
};

// The shared no-fill brush: passing it to SetBrush switches filling off.
const LBrush& GetEmptyBrush();

}  // namespace LT
