/*
 * Draws a data field's value as a barcode inside a report control. PrepareInstance fetches the
 * value for a record and must run before Draw, which gets its text from the instance through
 * GetText. The drawing base paints the background, turns the control's properties into a symbology
 * and a module size, and leaves encoding and bars to a zsBarCodeSymbol made anew for each drawing.
 * Its error text comes back as the result.
 */
#include "controls/BarCode.h"

#include <algorithm>

#include "LT/draw/I_LDC.h"
#include "LT/props/PropertyKeys.h"
#include "controls/BarCodeSymbol.h"
#include "controls/BarCodeSymbologies.h"
#include "controls/ControlFrame.h"

namespace {

// A property that is not set gives `absent`, which makes both "thin" and "show_label" true by
// default.
bool BoolProperty(const ZControl& control, std::wstring_view name, bool absent) {
  const LT::LSceneProperty* value = control.FindProperty(name);
  return value ? value->GetBool() : absent;
}

// Drawing units per module: "bar_width", doubled when not "thin"; matrix codes scale
// themselves from one unit.
int32_t ModuleSize(const ZControl& control, int32_t symbology) {
  if (IsMatrixSymbology(symbology)) return 1;
  // Held in 64 bits so that doubling cannot overflow before the clamp. The lower bound of 1
  // matters because Draw divides by the result: a width of 0 gives 1, and 3 without "thin" gives
  // 6.
  int64_t m = control.GetIntProperty(LT::key::bar_width, 1);
  if (!BoolProperty(control, LT::key::thin, true)) m *= 2;
  return static_cast<int32_t>(std::clamp<int64_t>(m, 1, kMaxDrawingExtent));
}

// GS1-128 takes its data as "[AI]data"; a text in another form is taken as one element.
std::wstring GS1Wrapped(int32_t symbology, const std::wstring& text) {
  if (symbology != kZintGs1_128 || text.empty() || text[0] == L'[') return text;
  return L"[" + text + L"]";
}

void DrawPlaceholder(LT::I_LDC& dc, const LT::LRect& rect) {
  static const LT::LFont font(L"Arial", 12, false, false);
  dc.SetFont(font);
  dc.SetTextColor(LT::LColor(0, 0, 0));
  dc.DrawLabel(kBarCodePlaceholder, rect, LT::I_LDC::kCenter | LT::I_LDC::kMiddle, 1.05f);
}

}  // namespace

std::wstring zsControlBase_BarCode::Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect,
                                         ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  if (!control.get_Transparent(nullptr)) {
    dc.SetBrush(LT::LBrush(control.get_BackColor(nullptr)));
    dc.FillRect(r);
  }
  const int32_t symbology = ZintSymbologyOf(control.GetIntProperty(LT::key::symbology, 0));
  const int32_t m = ModuleSize(control, symbology);
  const bool showLabel = BoolProperty(control, LT::key::show_label, true);
  const std::wstring text = GS1Wrapped(symbology, GetText(p));
  if (text == kBarCodePlaceholder) {
    DrawPlaceholder(dc, r);
    return {};
  }
  // Without a text only the background is drawn, and that is no problem to report.
  if (text.empty()) return {};

  zsBarCodeSymbol symbol;
  symbol.foreColor = control.get_ForeColor(nullptr);
  symbol.symbology = symbology;
  symbol.moduleSize = m;
  // Small controls still get one module of bars: zint refuses heights below 0.
  symbol.barHeight = std::max(1, r.height / m - (showLabel ? 14 : 0));
  symbol.text = text;
  symbol.hideText = !showLabel;
  symbol.fitWidth = r.width;
  dc.Clip(r);
  // Origin and fitWidth are in drawing units, the target size in modules. With m = 2 and a label,
  // a 200 by 60 rectangle becomes 100 by 30 modules, and the bars get 30 - 14 = 16 of them.
  symbol.Draw(dc, r.x, r.y, r.width / m, r.height / m);
  dc.Unclip();
  mProblem = symbol.errorText;
  return mProblem;
}

ZControl_BarCode::ZControl_BarCode(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_FieldBase<ZControl>(owner, std::move(properties)) {
  if (get_FieldName().empty()) owner->LogError(L"None source field for barcode '" + GetName() + L"'");
}

void ZControl_BarCode::PrepareInstance(ZControlInstance* p) {
  ZControl::PrepareInstance(p);
  FetchFieldValue(p);
}

bool ZControl_BarCode::IsEmpty(ZControlInstance* p) { return IsFieldValueEmpty(p); }

std::wstring ZControl_BarCode::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_BarCode::Draw(*this, dc, rect, p);
}

const std::wstring& ZControl_BarCode::GetText(ZControlInstance* p) {
  // Static, so the returned reference stays valid when there is no instance or no display text.
  static const std::wstring empty;
  return p && p->displayText ? *p->displayText : empty;
}
