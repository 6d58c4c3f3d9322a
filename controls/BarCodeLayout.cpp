/*
 * Turns one symbol's module coordinates into drawing units and passes its blocks and text boxes to
 * the drawing context. Block and Text add the x offset themselves; X and Y leave it out.
 */
#include "controls/BarCodeLayout.h"

#include "controls/ControlFrame.h"

int32_t zsBarCodeLayout::Units(int64_t modules) const {
  // Module counts stay below 2^11 and scales below 2^29, so the product cannot overflow.
  return ClampExtent(modules * mScale);
}

int32_t zsBarCodeLayout::X(int64_t column) const { return ClampExtent(int64_t{mX} + Units(column)); }
int32_t zsBarCodeLayout::Y(int64_t row) const { return ClampExtent(int64_t{mY} + Units(row)); }

void zsBarCodeLayout::Block(int64_t column, int64_t length, int64_t top, int64_t height) {
  const int64_t left = mXOffset + column;
  // Only noted, the block is still drawn. At scale 2 and offset 7, column 90 with length 3 ends at
  // 200 units, which just fits a width of 200.
  if (Units(left + length) > mFitWidth) mUnfit = true;
  mDc.FillRect(X(left), Y(top), Units(length), Units(height));
}

void zsBarCodeLayout::Text(const std::wstring& text, int64_t column, int64_t top, int64_t width, int64_t height) {
  mDc.DrawLabel(text, LT::LRect(X(mXOffset + column), Y(top), Units(width), Units(height)),
                LT::I_LDC::kCenter | LT::I_LDC::kMiddle, 1.05f);
}
