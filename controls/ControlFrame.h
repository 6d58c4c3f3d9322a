#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/I_LDC.h"
#include "controls/Control.h"

// Frame sides of "^border".
enum EFrameSide : int32_t { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8 };

// Drawing geometry is kept well inside the int32 range, so that the sums the drawing makes
// (a position, a size and a few frame widths) cannot overflow, whatever a definition says.
inline constexpr int32_t kMaxDrawingExtent = int32_t{1} << 28;
int32_t ClampExtent(int64_t value);
LT::LRect ClampRect(const LT::LRect& rect);

// The frame's thickness: "border_size" + 1.
int32_t FrameThickness(ZControl& control);
// The rectangle less the frame's thickness on every framed side.
LT::LRect InsetByFrame(ZControl& control, const LT::LRect& rect);
// The rectangle less the control's four inner margins.
LT::LRect InsetByMargins(ZControl& control, const LT::LRect& rect);
// The designed width less the left and right inner margins and the frame's left and right
// sides, where they are framed; in 64 bits, so any sizes and margins may meet.
int64_t InnerWidth(ZControl& control);
// The frame's top and bottom sides, where they are framed: what a growing text's height must
// add so that its lines are not drawn under the frame.
int64_t FrameHeight(ZControl& control);
// "draw_border" is present and false.
bool BorderSwitchedOff(const ZControl& control);

// Paints the record's background and the control's frame into the rectangle. Frame style 0
// fills bands (the vertical ones take the corners) and insets the background; other styles
// draw lines over a full background.
void DrawControlFrame(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p);

// The frame, then the text inside the frame and the inner margins in the record's font,
// colour and alignment. "text too big" when the context reports that the text does not fit.
std::wstring DrawControlText(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, const std::wstring& text,
                             ZControlInstance* p);
