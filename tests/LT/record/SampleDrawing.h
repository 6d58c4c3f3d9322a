#pragma once

#include "LT/draw/I_LDC.h"
#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"

namespace zrtest {

// One of every drawing the page script holds on a 200 x 150 page, with the state changes a
// page drawer makes: the record, parse and replay tests compare what comes out of it.
inline void DrawSample(LT::I_LDC& dc) {
  dc.SetPaperSize(LT::LSize(200, 150));
  dc.SetBrush(LT::LBrush(LT::LColor(0x20, 0x80, 0x20)));
  dc.SetPen(LT::LPen(LT::LColor(0x10, 0x10, 0xC0), 3, 0));
  dc.SetFont(LT::LFont(L"DejaVu Sans", 14, true, false));
  dc.SetTextColor(LT::LColor(0x80, 0, 0));
  dc.FillRect(10, 10, 50, 30);
  dc.DrawRect(LT::LRect(70, 10, 50, 30));
  dc.FillRoundRect(130, 10, 60, 30, 8.0);
  dc.DrawRoundRect(130, 10, 60, 30, 8.5);
  dc.FillEllipse(10, 50, 40, 30);
  dc.DrawEllipse(60, 50, 40, 30);
  dc.FillGradient(LT::LRect(110, 50, 80, 30), LT::GetRedColor(), LT::LColor(0, 0, 0xFF), 1);
  dc.FillPolygon({{10, 140}, {40, 95}, {70, 140}});
  dc.SetPen(LT::LPen(LT::LColor(0, 0, 0), 2, 1));
  dc.DrawPolyline({{80, 95}, {100, 140}, {120, 95}});
  dc.DrawLine(LT::LPoint(125, 95), LT::LPoint(190, 95));
  dc.DrawPoint(195, 5);
  dc.Clip(130, 100, 60, 40);
  dc.DrawLabel(L"Label\nlines", LT::LRect(130, 100, 60, 40), 2 | 16, 1.05f);
  dc.Unclip();
  LT::LBitmap picture(8, 6, true);
  {
    LT::LCairoDC painter(picture);
    painter.SetBrush(LT::LBrush(LT::LColor(0xFF, 0xC0, 0)));
    painter.FillRect(1, 1, 6, 4);
  }
  dc.DrawImage(picture, 180, 130);
  dc.SetRotation(LT::LPoint(100, 75), 10);
  dc.DrawText(L"Turned", 60, 115);
  dc.SetRotation(LT::LPoint(100, 75), -10);
}

// The sample again, shifted by an origin, with repeated rotations and scales: the calls that
// compose on cairo targets and the rotation centre that the origin must not move.
inline void DrawShiftedSample(LT::I_LDC& dc) {
  DrawSample(dc);
  dc.SetOrigin(15, 10);
  dc.SetBrush(LT::LBrush(LT::LColor(0x90, 0x20, 0x90)));
  dc.SetRotation(LT::LPoint(40, 40), 15);
  dc.SetRotation(LT::LPoint(40, 40), 15);
  dc.FillRect(20, 20, 40, 12);
  dc.DrawText(L"Shifted", 10, 40);
  dc.SetRotation(LT::LPoint(40, 40), -30);
  dc.SetScale(1.25, 1.25);
  dc.SetScale(1.25, 1.25);
  dc.FillEllipse(100, 20, 12, 12);
  dc.SetScale(0.64, 0.64);
  dc.SetOrigin(0, 0);
  dc.FillRect(0, 145, 200, 5);
}

}  // namespace zrtest
