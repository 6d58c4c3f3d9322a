/*
 * Prepares a fixed text for a record's font, measures it and draws it. Height, emptiness and
 * preparation each compute the text afresh through UpdateText, while Draw uses what the instance
 * already holds. Without an instance the text is prepared for that one call and kept nowhere.
 */
#include "controls/Label.h"

#include <algorithm>
#include <memory>

#include "LT/draw/TextMeasure.h"
#include "LT/draw/WrapText.h"
#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"
#include "controls/ControlFrame.h"

namespace {

// What a growing label adds to its text's height.
constexpr int64_t kGrowthAllowance = 4;

}  // namespace

std::wstring ZControl_Label::PrepareText(ZControlInstance* p) {
  std::wstring text = get_Label();
  if (get_WrapText()) {
    const int64_t width = InnerWidth(*this);
    // When the frame and margins use up the whole width, the text stays unwrapped.
    if (width > 0) text = LT::WrapText(std::move(text), ClampExtent(width), get_Font(p));
  }
  LT::ReplaceChar(text, L'\t', L' ');
  return text;
}

const std::wstring& ZControl_Label::UpdateText(ZControlInstance& p) {
  p.wrappedText = MakeRecordText(PrepareText(&p));
  return *p.wrappedText;
}

int ZControl_Label::get_RecordHeight(ZControlInstance* p) {
  int32_t height = get_Size().height;
  if (get_CanGrow()) {
    const std::wstring text = p ? UpdateText(*p) : PrepareText(nullptr);
    if (!text.empty()) {
      // The sum is made in 64 bits and clamped afterwards. A text of 30 with a frame of 2 and
      // margins of 3 and 3 needs 30 + 4 + 2 + 6 = 42, so a design of 20 grows to 42 and one of 50
      // stays.
      const int64_t needed =
          int64_t{LT::GetTextHeight(text, get_Font(p), get_LinesInterval())} + kGrowthAllowance + FrameHeight(*this) +
          get_Top() + get_Bottom();
      height = std::max(height, ClampExtent(needed));
    }
  }
  if (p && p->height > height) height = p->height;
  return height;
}

bool ZControl_Label::IsEmpty(ZControlInstance* p) {
  return p ? UpdateText(*p).empty() : PrepareText(nullptr).empty();
}

void ZControl_Label::PrepareInstance(ZControlInstance* p) {
  ZControl_WebBase::PrepareInstance(p);
  if (p) UpdateText(*p);
}

std::wstring ZControl_Label::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  if (p && p->displayText) return DrawControlText(*this, dc, rect, *p->displayText, p);
  if (p && p->wrappedText) return DrawControlText(*this, dc, rect, *p->wrappedText, p);
  return DrawControlText(*this, dc, rect, p ? UpdateText(*p) : PrepareText(nullptr), p);
}

bool ZControl_Label::GetRuleValue(ZControlInstance* p, double& value) {
  const std::wstring& text = p && p->displayText ? *p->displayText : get_Label();
  // An empty text yields no value at all, rather than counting as 0.
  if (text.empty()) return false;
  value = LT::ToDouble(text);
  return true;
}
