/*
 * Draws the fill first, inside the link anchor, and then the border over or around it once the
 * anchor's scope has ended. A solid border with square corners is built from four filled bands,
 * and other borders are outlined with a pen.
 */
#include "controls/Rect.h"

#include "LT/draw/I_LDC.h"
#include "controls/ControlFrame.h"
#include "controls/HtmlLink.h"

std::wstring ZControl_Rect::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  const int32_t b = FrameThickness(*this);
  const int32_t style = get_BorderStyle();
  const int32_t radius = get_BorderRadius();
  const bool border = !BorderSwitchedOff(*this);

  {
    LT::LHTML_DC* html = AsHtmlContext(dc);
    const StLinkAnchor anchor(*this, p, html);
    if (get_Transparent(nullptr)) {
      dc.SetBrush(LT::GetEmptyBrush());
    } else {
      dc.SetBrush(LT::LBrush(get_BackColor(nullptr)));
    }
    // Solid bands are filled over the fill's edge, so the fill stays inside them.
    const int32_t i = border && style == LT::LPen::kSolid ? b : 0;
    // With a solid border of 3, a 100 by 50 rectangle is filled 94 by 44, starting 3 in from each
    // side.
    const LT::LRect fill(r.x + i, r.y + i, r.width - 2 * i, r.height - 2 * i);
    if (html) {
      html->FillRectWithAttrs(fill.x, fill.y, fill.width, fill.height, get_HtmlAttributes());
    } else if (radius == 0) {
      dc.FillRect(fill);
    } else {
      dc.FillRoundRect(fill.x, fill.y, fill.width, fill.height, radius);
    }
  }

  if (!border) return {};
  if (style == LT::LPen::kSolid && radius == 0) {
    dc.SetBrush(LT::LBrush(get_BorderColor()));
    // The left and right bands take the full height and the other two only the width between them,
    // so no corner is painted twice.
    dc.FillRect(r.x, r.y, b, r.height);
    dc.FillRect(r.x + b, r.y, r.width - 2 * b, b);
    dc.FillRect(r.x + r.width - b, r.y, b, r.height);
    dc.FillRect(r.x + b, r.y + r.height - b, r.width - 2 * b, b);
    return {};
  }
  dc.SetPen(LT::LPen(get_BorderColor(), b, style));
  if (radius == 0) {
    dc.DrawRect(r.x, r.y, r.width, r.height);
  } else {
    dc.DrawRoundRect(r.x, r.y, r.width, r.height, radius);
  }
  return {};
}
