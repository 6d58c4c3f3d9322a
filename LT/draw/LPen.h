#pragma once

#include <cstdint>
#include <span>

#include "LT/draw/LColor.h"

namespace LT {

// Colour, style and width of outlines.
struct LPen {
  // 0 solid, 1 dashes, 2 long dashes, 3 dots, 4 dash-dot, 5 dash-dot-dot; other values solid.
  static constexpr int32_t kSolid = 0;
  static constexpr int32_t kNone = 6;  // every outline operation draws nothing

  LColor color;
  int32_t style = kSolid;
  int32_t width = 1;

  LPen() = default;
  LPen(const LColor& color_, int32_t width_, int32_t style_) : color(color_), style(style_), width(width_) {}

  bool operator==(const LPen& other) const {
    return style == other.style && width == other.width && color == other.color;
  }
  bool operator!=(const LPen& other) const { return !(*this == other); }
};

// The on and off lengths of a dashed pen style, in pen widths; none for solid styles.
std::span<const double> DashLengths(int32_t style);

}  // namespace LT
