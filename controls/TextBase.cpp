#include "controls/TextBase.h"

#include <algorithm>

#include "LT/draw/TextMeasure.h"
#include "LT/draw/WrapText.h"
#include "LT/text/LString.h"
#include "controls/ControlFrame.h"
#include "platform/shared/Value.h"

using fbl::SaturateToInt32;

const std::wstring& ZControl_TextBase::GetText(ZControlInstance* p) {
  return p && p->displayText ? *p->displayText : LT::GetEmptyString();
}

bool ZControl_TextBase::IsEmpty(ZControlInstance* p) { return !p || EvaluateText(p).empty(); }

void ZControl_TextBase::PrepareInstance(ZControlInstance* p) {
  ZControl::PrepareInstance(p);
  get_RecordHeight(p);
  IsEmpty(p);
}

bool ZControl_TextBase::GetRuleValue(ZControlInstance* p, double& value) {
  if (!p) return false;
  EvaluateText(p);
  return ZControl::GetRuleValue(p, value);
}

int32_t ZControl_TextBase::MeasureTextHeight(const std::wstring& text, ZControlInstance* p) {
  if (text.empty()) return 0;
  const int64_t units = static_cast<int64_t>(get_Owner()->get_UnitsPerMillimetreX());
  return SaturateToInt32(LT::GetTextHeight(text, get_Font(p), get_LinesInterval()) + units);
}

int32_t ZControl_TextBase::WrapWidth() { return SaturateToInt32(InnerWidth(*this) - 1); }

int ZControl_TextBase::get_RecordHeight(ZControlInstance* p) {
  if (!p) return get_Size().height;
  if (p->height >= 0) return p->height;
  if (mFixedHeight >= 0) {
    p->height = mFixedHeight;
    return p->height;
  }
  const int32_t designed = get_Size().height;
  if (get_CanGrow() && p->placed) {
    const int32_t width = WrapWidth();
    const std::wstring* text = &EvaluateText(p);
    if (width > 0 && get_WrapText()) {
      p->wrappedText = MakeRecordText(LT::WrapText(*text, width, get_Font(p)));
      text = p->wrappedText.get();
    }
    p->height = SaturateToInt32(int64_t{std::max(designed, MeasureTextHeight(*text, p))} + get_Top() + get_Bottom());
  } else {
    p->height = designed;
  }
  if (IsEvaluatedPerRecord() && IsFontConstant() && !get_CanGrow()) mFixedHeight = p->height;
  return p->height;
}

std::wstring ZControl_TextBase::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  const int32_t width = WrapWidth();
  if (width <= 0 || !get_WrapText()) return DrawControlText(*this, dc, rect, GetText(p), p);
  // The text wrapped while the height was measured is the one to draw; a text computed only
  // now (a page total) is wrapped at the same width.
  if (IsEvaluatedPerRecord() && p && p->wrappedText) return DrawControlText(*this, dc, rect, *p->wrappedText, p);
  return DrawControlText(*this, dc, rect, LT::WrapText(GetText(p), width, get_Font(p)), p);
}
