#pragma once

#include <cstddef>
#include <cstdint>

namespace LT {

// Integer geometry in the drawing context's user units.
struct LPoint {
  int32_t x = 0;
  int32_t y = 0;

  constexpr LPoint() = default;
  constexpr LPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  bool operator==(const LPoint&) const = default;

  // '12;-30', '12,-30' and '12 ; 3-0' all give (12, -30): a ',' or ';' moves on to y, a '-'
  // anywhere makes its part negative, digits accumulate, other characters are skipped.
  // A part too long for int32 saturates.
  void Parse(const wchar_t* text, size_t length);
};

struct LSize {
  int32_t width = 0;
  int32_t height = 0;

  constexpr LSize() = default;
  constexpr LSize(int32_t w, int32_t h) : width(w), height(h) {}
  bool operator==(const LSize&) const = default;
};

// Left/top corner and extent (never right/bottom).
struct LRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  constexpr LRect() = default;
  constexpr LRect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}
  bool operator==(const LRect&) const = default;
};

}  // namespace LT
