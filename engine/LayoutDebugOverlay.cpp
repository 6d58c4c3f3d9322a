#include "engine/LayoutDebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "LT/draw/LBrush.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LPen.h"
#include "LT/props/PropertyKeys.h"
#include "LT/record/LRecordDC.h"
#include "controls/Control.h"
#include "controls/ControlInstance.h"
#include "controls/ControlKinds.h"
#include "engine/AreaRecord.h"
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

LayoutDebugOverlay::LayoutDebugOverlay(LT::I_LDC& dc, double unitsPerMillimetre)
    : mDc(dc), mUnitsPerMillimetre(unitsPerMillimetre > 0 ? unitsPerMillimetre : 4.0) {
  mDc.SetFont(OverlayFont());
}

LayoutDebugOverlay::~LayoutDebugOverlay() { SetKind(0); }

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
  const bool vertical = p1.x == p2.x;
  const int32_t length = vertical ? p2.y - p1.y : p2.x - p1.x;
  wchar_t text[32];
  std::swprintf(text, 32, L"%dmm", static_cast<int>(length / mUnitsPerMillimetre + 0.5));
  const int32_t x = p1.x, y = p1.y;
  if (vertical && length > 8) {
    Label(text, LRect(x - 50, p1.y, 48, length), LT::I_LDC::kRight | LT::I_LDC::kMiddle);
    mDc.DrawLine(p1, p2);
    Arrow(LPoint(x, p1.y), LPoint(x - 2, p1.y + 6), LPoint(x + 2, p1.y + 6));
    Arrow(LPoint(x, p2.y), LPoint(x - 2, p2.y - 6), LPoint(x + 2, p2.y - 6));
  } else if (vertical) {
    Label(text, LRect(x + 2, p1.y - 17, 50, 18), LT::I_LDC::kLeft | LT::I_LDC::kMiddle);
    mDc.DrawLine(x, p1.y - 18, x, p2.y + 8);
    Arrow(LPoint(x, p1.y), LPoint(x - 2, p1.y - 6), LPoint(x + 2, p1.y - 6));
    Arrow(LPoint(x, p2.y), LPoint(x - 2, p2.y + 6), LPoint(x + 2, p2.y + 6));
  } else if (length > 8) {
    Label(text, LRect(p1.x, y - 50, length, 50), LT::I_LDC::kCenter | LT::I_LDC::kBottom);
    mDc.DrawLine(p1, p2);
    Arrow(LPoint(p1.x, y), LPoint(p1.x + 6, y - 2), LPoint(p1.x + 6, y + 2));
    Arrow(LPoint(p2.x, y), LPoint(p2.x - 6, y - 2), LPoint(p2.x - 6, y + 2));
  }
}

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

void LayoutDebugOverlay::MarkBandStart(const std::wstring& name, int32_t x0, int32_t x1, int32_t y) {
  SetKind(kBandStarts);
  mDc.SetTextColor(LColor(103, 37, 32));
  const int32_t flags = (std::abs(y - mLastY) > 10 ? LT::I_LDC::kLeft : LT::I_LDC::kRight) | LT::I_LDC::kBottom;
  Label(name, LRect(x0, y - 15, x1 - x0 + 1, 16), flags);
  mDc.SetPen(Pen(LColor(122, 64, 58)));
  mDc.DrawLine(x0, y, x1, y);
  mDc.DrawLine(x0, y, x0, y + 3);
  mDc.DrawLine(x1, y, x1, y + 3);
  mLastY = y;
}

int32_t LayoutDebugOverlay::FrameObject(const LRect& r, const std::wstring& name) {
  const std::wstring line = OneLine(name);
  auto* record = dynamic_cast<LT::LRecordDC*>(&mDc);
  const int32_t object = record ? record->AddObject(r.x, r.y, r.width, r.height, line) : ++mObjects;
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
  if (object > 1) {
    SetKind(kOutlines);
    mDc.SetPen(Pen(LColor(119, 89, 60)));
    mDc.SetBrush(LT::GetEmptyBrush());
    mDc.DrawRect(r);
  }
  DimensionBefore(LPoint(x, y), LPoint(x, bottom));
  DimensionBefore(LPoint(x, y), LPoint(right, y));
  if (!line.empty()) {
    SetKind(kNamePointers);
    mDc.SetPen(Pen(LColor(127, 19, 26)));
    mDc.SetBrush(LT::LBrush(LColor(200, 0, 30)));
    Arrow(LPoint(x + 5, y), LPoint(x, y - 2), LPoint(x + 3, y - 5));
    mDc.DrawLine(x + 5, y, x - 3, y - 8);
    mDc.DrawLine(x - 3, y - 8, x - 9, y - 8);
    mDc.SetTextColor(LColor(60, 40, 100));
    Label(line, LRect(x - 411, y - 17, 400, 18), LT::I_LDC::kRight | LT::I_LDC::kMiddle);
  }
  return object;
}

// Bands are not items of the page; a band as placed is the run of its controls of one
// record: a run ends where the band changes or one of its controls comes round again.
void DrawLayoutOverlay(ZReportPage& page, LT::I_LDC& dc, const LRect& content) {
  std::vector<ZControlInstance*> items;
  for (const ZInstanceRef& item : page.Items()) items.push_back(item.get());
  LayoutDebugOverlay overlay(dc, page.root->pageSetup.scaleY);
  overlay.FrameObject(content, std::wstring());
  const ZAreaRecord* area = nullptr;
  std::set<const ZControl*> seen;
  for (ZControlInstance* item : items) {
    ZControl& control = item->control();
    if (control.get_Area() != area || seen.count(&control)) {
      area = control.get_Area();
      seen.clear();
      if (area && area->strip) {
        const std::wstring& kind = GetControlTypeDisplayName(area->strip->get_Type());
        overlay.MarkBandStart(kind, content.x, content.x + content.width - 1, item->y);
      }
    }
    seen.insert(&control);
  }
  for (ZControlInstance* item : items) {
    if (!item->print) continue;
    ZControl& control = item->control();
    const LT::LSize size = control.get_RecordSize(item);
    overlay.FrameObject(LRect(item->x, item->y, size.width, size.height),
                        control.GetProperty(LT::key::name).GetString());
  }
}
