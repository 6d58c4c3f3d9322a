/*
 * Measures, wraps and draws a record's text, and cuts a growing one into parts by whole lines. The
 * instance keeps the height, wrappedText and shownLines, so drawing and splitting work on the
 * lines that were measured. Once a split sets shownLines, it takes precedence over the other
 * texts.
 */
#include "controls/TextBase.h"

#include <algorithm>

#include "LT/draw/TextLines.h"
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
  // Called for its evaluation, not its answer: get_RecordHeight evaluates only a growing text, so
  // one of constant height could otherwise reach drawing uncomputed.
  IsEmpty(p);
}

bool ZControl_TextBase::GetRuleValue(ZControlInstance* p, double& value) {
  if (!p) return false;
  EvaluateText(p);
  return ZControl::GetRuleValue(p, value);
}

int32_t ZControl_TextBase::MeasureTextHeight(const std::wstring& text, ZControlInstance* p) {
  if (text.empty()) return 0;
  // One millimetre in report units is added to the text's height; being 64-bit, it also widens the
  // sum before it is clamped.
  const int64_t units = static_cast<int64_t>(get_Owner()->get_UnitsPerMillimetreX());
  return SaturateToInt32(LT::GetTextHeight(text, get_Font(p), get_LinesInterval()) + units + FrameHeight(*this));
}

int32_t ZControl_TextBase::WrapWidth() { return SaturateToInt32(InnerWidth(*this) - 1); }

int ZControl_TextBase::get_RecordHeight(ZControlInstance* p) {
  if (!p) return get_Size().height;
  // Negative means not measured yet; a part of a split keeps the height SplitLines gave it.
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
    // With a designed height of 100 and top and bottom of 5 each, a text measured at 140 gives
    // 150, one measured at 60 gives 110.
    p->height = SaturateToInt32(int64_t{std::max(designed, MeasureTextHeight(*text, p))} + get_Top() + get_Bottom());
  } else {
    p->height = designed;
  }
  if (IsEvaluatedPerRecord() && IsFontConstant() && !get_CanGrow()) mFixedHeight = p->height;
  return p->height;
}

std::wstring ZControl_TextBase::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  if (p && p->shownLines) return DrawControlText(*this, dc, rect, *p->shownLines, p);
  const int32_t width = WrapWidth();
  if (width <= 0 || !get_WrapText()) return DrawControlText(*this, dc, rect, GetText(p), p);
  // The text wrapped while the height was measured is the one to draw; a text computed only
  // now (a page total) is wrapped at the same width.
  if (IsEvaluatedPerRecord() && p && p->wrappedText) return DrawControlText(*this, dc, rect, *p->wrappedText, p);
  std::wstring wrapped;
  LT::LFont made;
  return DrawControlText(*this, dc, rect, LT::WrapText(GetText(p), width, FontOf(p, made), wrapped), p);
}

const std::wstring& ZControl_TextBase::LinesOf(ZControlInstance* p) {
  if (p->shownLines) return *p->shownLines;
  if (WrapWidth() > 0 && get_WrapText() && p->wrappedText) return *p->wrappedText;
  return GetText(p);
}

const std::wstring& ZControl_TextBase::GetShownText(ZControlInstance* p) {
  return p && p->shownLines ? *p->shownLines : GetText(p);
}

// As get_RecordHeight measures a text of that many lines.
int32_t ZControl_TextBase::LinesHeight(ZControlInstance* p, size_t lines) {
  const int64_t units = static_cast<int64_t>(get_Owner()->get_UnitsPerMillimetreX());
  return SaturateToInt32(int64_t{LT::GetLinesHeight(lines, get_Font(p), get_LinesInterval())} + units +
                         FrameHeight(*this) + get_Top() + get_Bottom());
}

bool ZControl_TextBase::SplitsByLines(ZControlInstance* p) {
  if (!p || !p->placed || !get_CanGrow() || !IsEvaluatedPerRecord()) return false;
  const std::wstring& text = LinesOf(p);
  if (LT::CountLineBreaks(text) == 0) return false;
  // A part of an earlier split skips the height test, so a remainder lower than the designed
  // height can still be split again.
  return p->shownLines || MeasureTextHeight(text, p) > get_Size().height;
}

size_t ZControl_TextBase::LinesFitting(ZControlInstance* p, int32_t height) {
  // Heights grow with the number of lines: the largest count that fits, by halving.
  size_t low = 0;
  size_t high = LT::CountLineBreaks(LinesOf(p)) + 1;
  while (low < high) {
    // Rounded up, since with low 3 and high 4 a mid of 3 that fits would repeat forever. If n
    // lines take 20 + 10n, six lines in a height of 55 try 3, 5 and 4 and end at 3; 0 means not
    // even one line fits.
    const size_t mid = low + (high - low + 1) / 2;
    if (LinesHeight(p, mid) <= height) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

bool ZControl_TextBase::SplitLines(ZControlInstance* p, size_t count, ZControlInstance* rest) {
  std::vector<std::wstring> lines = LT::SplitLines(LinesOf(p));
  // Blank lines at the end show nothing, so they do not make another part.
  while (lines.size() > count && lines.back().empty()) lines.pop_back();
  auto join = [&lines](size_t from, size_t to) {
    std::wstring text;
    for (size_t i = from; i < to; ++i) {
      // Tests the position, not whether text is empty, so a blank first line survives: "" and "B"
      // join to a break followed by "B".
      if (i > from) text += L'\n';
      text += lines[i];
    }
    return text;
  };
  const size_t kept = std::min(count, lines.size());
  p->shownLines = MakeRecordText(join(0, kept));
  // Replaces the measured height without applying the designed one as a minimum, so a part of few
  // lines may be lower than the control's design.
  p->height = LinesHeight(p, kept);
  if (kept == lines.size()) return false;
  rest->shownLines = MakeRecordText(join(kept, lines.size()));
  rest->height = LinesHeight(rest, lines.size() - kept);
  return true;
}
