/*
 * Draws the explanatory marks over a laid-out page. DrawLayoutOverlay makes one overlay on the
 * drawing context and feeds it in a fixed order: the content frame, the marks that generation left
 * on the page, the controls that print, and the drawing problems on top. The marks are put
 * together from a few shared pieces: labels, arrows, gradient stripes and measures. Stripes and
 * measures change the kind tag, and measures also the pen and brush, so a mark that uses them has
 * to set its own again before it draws more.
 */
#include "engine/LayoutDebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "LT/draw/LBrush.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LPen.h"
#include "LT/draw/TextMeasure.h"
#include "LT/image/LBitmap.h"
#include "LT/props/PropertyKeys.h"
#include "LT/record/LRecordDC.h"
#include "controls/Control.h"
#include "controls/ControlInstance.h"
#include "controls/ControlKinds.h"
#include "engine/AreaRecord.h"
#include "engine/LayoutMarks.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"

namespace {

using LT::LColor;
using LT::LPoint;
using LT::LRect;

constexpr float kLineSpacing = 1.05f;

const LT::LFont& OverlayFont() {
  static const LT::LFont font(L"Arial", 9, false, false);
  return font;
}

LT::LPen Pen(const LColor& color) { return LT::LPen(color, 1, 0); }

// A yellow warning triangle with a black exclamation mark, 13 by 13 with transparency.
constexpr char kWarningIcon[] =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAAnElEQVQoz5XRMQrCQBCF4X8GdotcQbsERMgdAoKN1/ESNjmCd7BKI3gK"
    "Sz3GpjBFLGQhCTOKr5lieHwMIxjpWsrXwCMGqsOR53KvVilEzuvVZ1p7tZSUaLYbSImmayl/lrJSFOBp6ilSg6epp4CvqaVMY2nqKTmW"
    "pt8UT1NPGe++Jvn7+928JPW82PdwvUEMVOrdMi0sNbmcGPkzb5fFQCHx7IeWAAAAAElFTkSuQmCC";

// Decoded once, the first time a message is marked; C++ makes that once for all threads.
const LT::LBitmap& WarningIcon() {
  static const LT::LBitmap icon{std::string(kWarningIcon)};
  return icon;
}

// Names come from the definition: control characters would break the label into lines, so
// each becomes a blank and the name stays one line of text.
std::wstring OneLine(const std::wstring& name) {
  std::wstring line = name;
  for (wchar_t& c : line) {
    if (c < 0x20 || c == 0x7f) c = L' ';
  }
  return line;
}

}  // namespace

// The scale is a divisor in DrawDimension, so zero or a negative one is replaced by 4 units per
// millimetre.
LayoutDebugOverlay::LayoutDebugOverlay(LT::I_LDC& dc, double unitsPerMillimetre)
    : mDc(dc), mUnitsPerMillimetre(unitsPerMillimetre > 0 ? unitsPerMillimetre : 4.0) {
  mDc.SetFont(OverlayFont());
}

LayoutDebugOverlay::~LayoutDebugOverlay() { SetKind(0); }

// Has an effect just on a recording context; on another one the cast gives null and nothing is
// tagged.
void LayoutDebugOverlay::SetKind(int32_t kind) {
  if (auto* record = dynamic_cast<LT::LRecordDC*>(&mDc)) record->SetKind(kind);
}

void LayoutDebugOverlay::Label(const std::wstring& text, const LRect& rect, int32_t flags) {
  mDc.DrawLabel(OneLine(text), rect, flags, kLineSpacing);
}

void LayoutDebugOverlay::Arrow(const LPoint& tip, const LPoint& a, const LPoint& b) { mDc.FillPolygon({tip, a, b}); }

void LayoutDebugOverlay::DrawDimension(const LPoint& p1, const LPoint& p2) {
  SetKind(kDimensions);
  mDc.SetBrush(LT::LBrush(LColor(176, 181, 190)));
  mDc.SetPen(Pen(LColor(176, 181, 190)));
  mDc.SetTextColor(LColor(83, 0, 0));
  // Equal x means vertical, so two equal points count as a vertical measure of length 0.
  const bool vertical = p1.x == p2.x;
  const int32_t length = vertical ? p2.y - p1.y : p2.x - p1.x;
  wchar_t text[32];
  // Rounded to whole millimetres: 42 units at 4 per millimetre give 10.5 + 0.5 = 11, shown as
  // 11mm.
  std::swprintf(text, 32, L"%dmm", static_cast<int>(length / mUnitsPerMillimetre + 0.5));
  const int32_t x = p1.x, y = p1.y;
  if (vertical && length > 8) {
    Label(text, LRect(x - 50, p1.y, 48, length), LT::I_LDC::kRight | LT::I_LDC::kMiddle);
    mDc.DrawLine(p1, p2);
    Arrow(LPoint(x, p1.y), LPoint(x - 2, p1.y + 6), LPoint(x + 2, p1.y + 6));
    Arrow(LPoint(x, p2.y), LPoint(x - 2, p2.y - 6), LPoint(x + 2, p2.y - 6));
  } else if (vertical) {
    // Eight units or less cannot hold both arrowheads of 6, so the arrows stand outside the ends
    // and point inwards, and the label moves up beside the lengthened line.
    Label(text, LRect(x + 2, p1.y - 17, 50, 18), LT::I_LDC::kLeft | LT::I_LDC::kMiddle);
    mDc.DrawLine(x, p1.y - 18, x, p2.y + 8);
    Arrow(LPoint(x, p1.y), LPoint(x - 2, p1.y - 6), LPoint(x + 2, p1.y - 6));
    Arrow(LPoint(x, p2.y), LPoint(x - 2, p2.y + 6), LPoint(x + 2, p2.y + 6));
  } else if (length > 8) {
    // Horizontal measures have no form for short lengths: at 8 units or less nothing is drawn.
    Label(text, LRect(p1.x, y - 50, length, 50), LT::I_LDC::kCenter | LT::I_LDC::kBottom);
    mDc.DrawLine(p1, p2);
    Arrow(LPoint(p1.x, y), LPoint(p1.x + 6, y - 2), LPoint(p1.x + 6, y + 2));
    Arrow(LPoint(p2.x, y), LPoint(p2.x - 6, y - 2), LPoint(p2.x - 6, y + 2));
  }
}

// Two extension lines run 8 units out from the points and the measure sits midway, at 4. A
// horizontal pair takes its height from a alone, so b.y does not matter there.
void LayoutDebugOverlay::DimensionBefore(const LPoint& a, const LPoint& b) {
  SetKind(kDimensions);
  mDc.SetBrush(LT::LBrush(LColor(176, 181, 190)));
  mDc.SetPen(Pen(LColor(176, 181, 190)));
  if (a.x == b.x) {
    mDc.DrawLine(a.x, a.y, a.x - 8, a.y);
    mDc.DrawLine(a.x, b.y, a.x - 8, b.y);
    DrawDimension(LPoint(a.x - 4, a.y), LPoint(a.x - 4, b.y));
  } else {
    mDc.DrawLine(a.x, a.y - 8, a.x, a.y);
    mDc.DrawLine(b.x, a.y - 8, b.x, a.y);
    DrawDimension(LPoint(a.x, a.y - 4), LPoint(b.x, a.y - 4));
  }
}

void LayoutDebugOverlay::DimensionAfter(const LPoint& a, const LPoint& b) {
  SetKind(kDimensions);
  mDc.SetBrush(LT::LBrush(LColor(176, 181, 190)));
  mDc.SetPen(Pen(LColor(176, 181, 190)));
  if (a.x == b.x) {
    mDc.DrawLine(b.x, a.y, b.x + 8, a.y);
    mDc.DrawLine(b.x, b.y, b.x + 8, b.y);
    DrawDimension(LPoint(b.x + 4, a.y), LPoint(b.x + 4, b.y));
  } else {
    mDc.DrawLine(a.x, b.y + 8, a.x, b.y);
    mDc.DrawLine(b.x, b.y + 8, b.x, b.y);
    DrawDimension(LPoint(a.x, b.y + 4), LPoint(b.x, b.y + 4));
  }
}

void LayoutDebugOverlay::Stripe(const LRect& r, bool downwards) {
  SetKind(kSpaces);
  const LColor light(0, 127, 0, 224);
  const LColor dark(0, 127, 0, 127);
  mDc.FillGradient(r, downwards ? light : dark, downwards ? dark : light, 2);
}

void LayoutDebugOverlay::MarkBandStart(const std::wstring& name, int32_t x0, int32_t x1, int32_t y, int32_t topMargin) {
  SetKind(kBandStarts);
  mDc.SetTextColor(LColor(103, 37, 32));
  // A band whose base line is within 10 units of the last one marked has its name on the right, so
  // that the two names keep apart: after a band at y 100, one at 106 goes right, while one at 120
  // would go left. The subtraction is done in 64 bits so that it cannot overflow.
  const int32_t flags = (std::abs(int64_t{y} - mLastY) > 10 ? LT::I_LDC::kLeft : LT::I_LDC::kRight) | LT::I_LDC::kBottom;
  Label(name, LRect(x0, y - 15, x1 - x0 + 1, 16), flags);
  mDc.SetPen(Pen(LColor(122, 64, 58)));
  mDc.DrawLine(x0, y, x1, y);
  mDc.DrawLine(x0, y, x0, y + 3);
  mDc.DrawLine(x1, y, x1, y + 3);
  if (topMargin != 0) {
    // Covers the rows of the margin itself: with y 100 and a margin of 20, from 80 to 99, ending
    // just above the base line.
    Stripe(LRect(x0, y - topMargin, x1 - x0 + 1, topMargin), true);
    DimensionAfter(LPoint(x1, y - topMargin), LPoint(x1, y - 1));
  }
  mLastY = y;
}

void LayoutDebugOverlay::MarkAnchorLink(const LPoint& p1, const LPoint& p2) {
  SetKind(kAnchorLinks);
  mDc.SetBrush(LT::LBrush(LColor(90, 170, 90)));
  mDc.SetPen(Pen(LColor(108, 208, 108)));
  mDc.DrawLine(p1, p2);
  mDc.FillEllipse(p1.x - 2, p1.y - 2, 5, 5);
  mDc.FillEllipse(p2.x - 2, p2.y - 2, 5, 5);
}

void LayoutDebugOverlay::MarkSpace(int32_t x0, int32_t x1, int32_t y, int32_t height, int32_t type) {
  if (height < 1) return;
  Stripe(LRect(x0, y - height, x1 - x0 + 1, height), type == 8);
  DimensionAfter(LPoint(x1, y - height + 1), LPoint(x1, y));
}

void LayoutDebugOverlay::MarkSplit(const std::wstring& text, int32_t y) {
  SetKind(kSplits);
  const LColor red(255, 0, 0);
  mDc.SetPen(Pen(red));
  mDc.SetBrush(LT::LBrush(red));
  mDc.SetTextColor(red);
  mDc.FillEllipse(8, y - 2, 5, 5);
  mDc.DrawLine(10, y, 60, y);
  mDc.DrawText(OneLine(L"SPLITTED BY: " + text), 10, y + 2);
}

void LayoutDebugOverlay::MarkMessage(const LRect& r, const std::wstring& message) {
  SetKind(kMessages);
  const int32_t lh = LT::GetTextHeight(L"!", mDc.GetFont(), kLineSpacing);
  mDc.SetBrush(LT::LBrush(LColor(255, 222, 46, 160)));
  mDc.SetPen(Pen(LColor(218, 185, 38, 32)));
  mDc.FillRect(r);
  mDc.DrawRect(r);
  const LT::LBitmap& icon = WarningIcon();
  // Leaves 2 units free before the rectangle's last column and row: in a rectangle at x 0, 100
  // wide, an icon 13 wide starts at 84 and ends at 96.
  mDc.DrawImage(icon, r.x + r.width - 1 - icon.GetWidth() - 2, r.y + r.height - 1 - icon.GetHeight() - 2);
  // The message box begins on the rectangle's last row, so the two join without a gap.
  const LRect box(r.x, r.y + r.height - 1, r.width, lh + 2);
  mDc.FillRect(box);
  mDc.DrawRect(box);
  mDc.SetTextColor(LColor(127, 0, 0, 64));
  Label(message, LRect(box.x, box.y, box.width - 3, box.height), LT::I_LDC::kRight | LT::I_LDC::kMiddle);
}

int32_t LayoutDebugOverlay::FrameObject(const LRect& r, const std::wstring& name) {
  const std::wstring line = OneLine(name);
  auto* record = dynamic_cast<LT::LRecordDC*>(&mDc);
  // A recording context numbers the objects itself; for others the overlay counts, starting at 1.
  const int32_t object = record ? record->AddObject(r.x, r.y, r.width, r.height, line) : ++mObjects;
  // Right and bottom are the last column and row inside the rectangle: x 10 and width 50 give 59.
  const int32_t x = r.x, y = r.y, right = r.x + r.width - 1, bottom = r.y + r.height - 1;
  SetKind(kCornerTicks);
  mDc.SetPen(Pen(LColor(122, 64, 58)));
  mDc.DrawLine(x, y, x + 4, y);
  mDc.DrawLine(x, y, x, y + 4);
  mDc.DrawLine(right, y, right - 4, y);
  mDc.DrawLine(right, y, right, y + 4);
  mDc.DrawLine(x, bottom, x + 4, bottom);
  mDc.DrawLine(x, bottom, x, bottom - 4);
  mDc.DrawLine(right, bottom, right - 4, bottom);
  mDc.DrawLine(right, bottom, right, bottom - 4);
  // DrawLayoutOverlay frames the content area first, so that is the frame left without an outline.
  if (object > 1) {
    SetKind(kOutlines);
    mDc.SetPen(Pen(LColor(119, 89, 60)));
    mDc.SetBrush(LT::GetEmptyBrush());
    mDc.DrawRect(r);
  }
  DimensionBefore(LPoint(x, y), LPoint(x, bottom));
  DimensionBefore(LPoint(x, y), LPoint(right, y));
  // The content area comes with an empty name and gets no pointer or label.
  if (!line.empty()) {
    SetKind(kNamePointers);
    mDc.SetPen(Pen(LColor(127, 19, 26)));
    mDc.SetBrush(LT::LBrush(LColor(200, 0, 30)));
    Arrow(LPoint(x + 5, y), LPoint(x, y - 2), LPoint(x + 3, y - 5));
    mDc.DrawLine(x + 5, y, x - 3, y - 8);
    mDc.DrawLine(x - 3, y - 8, x - 9, y - 8);
    mDc.SetTextColor(LColor(60, 40, 100));
    // The box ends at x - 11, two units before the pointer's left end at x - 9, and right
    // alignment puts the name against it.
    Label(line, LRect(x - 411, y - 17, 400, 18), LT::I_LDC::kRight | LT::I_LDC::kMiddle);
  }
  return object;
}

void DrawLayoutOverlay(ZReportPage& page, const std::vector<ZInstanceRef>& items, LT::I_LDC& dc,
                       const LRect& content, const std::vector<ZDrawnProblem>& problems) {
  LayoutDebugOverlay overlay(dc, page.root->pageSetup.scaleY);
  overlay.FrameObject(content, std::wstring());
  // The order of the marks matters to band starts, which place their names by the band marked
  // before.
  for (const ZLayoutMark& mark : page.body.layoutMarks) {
    switch (mark.kind) {
      case ZLayoutMark::kBandStart:
        overlay.MarkBandStart(mark.text, mark.from.x, mark.to.x, mark.from.y, mark.height);
        break;
      case ZLayoutMark::kAnchorLink:
        overlay.MarkAnchorLink(mark.from, mark.to);
        break;
      case ZLayoutMark::kSpace:
        overlay.MarkSpace(mark.from.x, mark.to.x, mark.from.y, mark.height, mark.type);
        break;
      case ZLayoutMark::kSplit:
        overlay.MarkSplit(mark.text, mark.from.y);
        break;
    }
  }
  for (const ZInstanceRef& item : items) {
    if (!item->print) continue;
    ZControl& control = item->control();
    const LT::LSize size = control.get_RecordSize(item.get());
    overlay.FrameObject(LRect(item->x, item->y, size.width, size.height),
                        control.GetProperty(LT::key::name).GetString());
  }
  // Drawn last so that the tint and the message lie over the frames and names.
  for (const ZDrawnProblem& problem : problems) overlay.MarkMessage(problem.rect, problem.message);
}
