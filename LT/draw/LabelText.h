#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/I_LDC.h"

namespace LT {

// Draws the lines of a text inside the rectangle, aligned by the I_LDC label flags, clipped
// to the rectangle (one unit wider). True when the widest line and the block fit. An empty
// text draws nothing and fits. A context that also implements I_LLabelLines receives centred
// and right-aligned lines through it.
bool DrawLabelText(I_LDC& dc, const std::wstring& text, const LRect& rect, uint32_t flags, double spacing);

}  // namespace LT
