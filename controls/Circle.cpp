/*
 * Draws an ellipse in the clamped rectangle, filling before outlining so the border stays on top;
 * transparency skips the fill, a switched-off border the outline.
 */
#include "controls/Circle.h"

#include "LT/draw/I_LDC.h"
#include "controls/ControlFrame.h"

std::wstring ZControl_Circle::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance*) {
  const LT::LRect r = ClampRect(rect);
  if (!get_Transparent(nullptr)) {
    dc.SetBrush(LT::LBrush(get_BackColor(nullptr)));
    dc.FillEllipse(r.x, r.y, r.width, r.height);
  }
  if (BorderSwitchedOff(*this)) return {};
  dc.SetPen(LT::LPen(get_BorderColor(), FrameThickness(*this), get_BorderStyle()));
  dc.DrawEllipse(r.x, r.y, r.width, r.height);
  return {};
}
