/*
 * Draws a straight line along the rectangle's top or left edge. Size and drawing both take the
 * thickness from FrameThickness, so the cross side that get_Size reports matches what Draw paints,
 * whatever was designed.
 */
#include "controls/Line.h"

#include "LT/draw/I_LDC.h"
#include "LT/props/PropertyKeys.h"
#include "controls/ControlFrame.h"

bool ZControl_Line::IsVertical() const { return GetIntProperty(LT::key::orientation, 0) != 0; }

LT::LSize ZControl_Line::get_Size() {
  LT::LSize size = ZControl::get_Size();
  const int32_t thickness = FrameThickness(*this);
  if (IsVertical()) {
    size.width = thickness;
  } else {
    size.height = thickness;
  }
  return size;
}

std::wstring ZControl_Line::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance*) {
  const LT::LRect r = ClampRect(rect);
  const int32_t b = FrameThickness(*this);
  const int32_t style = get_BorderStyle();
  const bool vertical = IsVertical();
  if (style != LT::LPen::kSolid) {
    dc.SetPen(LT::LPen(get_BorderColor(), b, style));
    if (vertical) {
      // The end point is the last row, not one past it: y 10 with height 5 ends at 14.
      dc.DrawLine(r.x, r.y, r.x, r.y + r.height - 1);
    } else {
      dc.DrawLine(r.x, r.y, r.x + r.width - 1, r.y);
    }
    return {};
  }
  dc.SetBrush(LT::LBrush(get_BorderColor()));
  if (vertical) {
    dc.FillRect(r.x, r.y, b, r.height);
  } else {
    dc.FillRect(r.x, r.y, r.width, b);
  }
  return {};
}
