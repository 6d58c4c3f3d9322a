#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/I_LDC.h"

// Where one encoded symbol lands: module coordinates become drawing units through the scale,
// shifted by the x offset that leaves room for a leading EAN/UPC digit. Everything drawn
// through it is checked against the control's width.
class zsBarCodeLayout {
 public:
  zsBarCodeLayout(LT::I_LDC& dc, int32_t x, int32_t y, int64_t scale, int32_t xOffset, int32_t fitWidth)
      : mDc(dc), mX(x), mY(y), mScale(scale), mXOffset(xOffset), mFitWidth(fitWidth) {}

  // A dark block of modules: columns from `column`, rows from `top`.
  void Block(int64_t column, int64_t length, int64_t top, int64_t height);
  // A text box of modules, centred both ways; `top` is in modules from the symbol's top.
  void Text(const std::wstring& text, int64_t column, int64_t top, int64_t width, int64_t height);
  // Units from the symbol's left edge (no x offset) and top.
  int32_t X(int64_t column) const;
  int32_t Y(int64_t row) const;
  int32_t Units(int64_t modules) const;

  int64_t get_Scale() const { return mScale; }
  int32_t get_XOffset() const { return mXOffset; }
  LT::I_LDC& dc() const { return mDc; }
  // Something drawn reached beyond the control's width.
  bool get_Unfit() const { return mUnfit; }

 private:
  LT::I_LDC& mDc;
  int32_t mX, mY;
  int64_t mScale;
  int32_t mXOffset;
  int32_t mFitWidth;
  bool mUnfit = false;
};
