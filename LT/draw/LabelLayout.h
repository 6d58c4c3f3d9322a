#pragma once

#include <cstdint>

#include "LT/draw/I_LDC.h"

namespace LT {

// Where the block of a label's lines starts below the top of its box, by the vertical flags.
inline int32_t LabelVerticalStart(uint32_t flags, int32_t boxHeight, int32_t blockHeight) {
  if (flags & I_LDC::kMiddle) return (boxHeight - blockHeight + 1) / 2;
  if (flags & I_LDC::kBottom) return boxHeight - blockHeight;
  return 0;
}

// Where a line starts right of the left of its box, by the horizontal flags.
inline int32_t LabelHorizontalOffset(uint32_t flags, int32_t boxWidth, int32_t lineWidth) {
  if (flags & I_LDC::kCenter) return (boxWidth - lineWidth) / 2;
  if (flags & I_LDC::kRight) return boxWidth - lineWidth;
  return 0;
}

}  // namespace LT
