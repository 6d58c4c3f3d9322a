/*
 * Measures texts without a drawing at hand, using a 1 x 1 context made for each call, and computes
 * block heights from the font's line height. The two kinds of height round differently: three
 * lines of height 15 at spacing 1.5 take 15 + 2 x 22 = 59 by BlockHeight, but 15 + 45 = 60 by
 * GetLinesHeight.
 */
#include "LT/draw/TextMeasure.h"

#include <algorithm>

#include "LT/draw/FontMetrics.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/TextLines.h"
#include "platform/shared/Value.h"

namespace LT {
namespace {

int32_t LineHeightOf(const LFont& font) {
  int32_t lineHeight = 0, leading = 0;
  GetFontMetrics(font, lineHeight, leading);
  return lineHeight;
}

}  // namespace

LSize MeasureText(const std::wstring& text, const LFont& font) {
  LCairoDC dc(1, 1);
  return dc.MeasureText(text, font);
}

LSize MeasureMultilineText(const std::wstring& text, const LFont& font, double spacing) {
  if (text.empty()) return LSize();
  const std::vector<std::wstring> lines = SplitLines(text);
  LCairoDC dc(1, 1);
  int32_t width = 0;
  for (const std::wstring& line : lines) width = std::max(width, dc.MeasureText(line, font).width);
  return LSize(width, BlockHeight(LineHeightOf(font), lines.size(), spacing) + UnderlineAllowance(font));
}

int32_t GetTextHeight(const std::wstring& text, const LFont& font, double spacing) {
  return GetLinesHeight(CountLineBreaks(text) + 1, font, spacing);
}

int32_t GetLinesHeight(size_t lines, const LFont& font, double spacing) {
  // In 64 bits and saturated: a text of millions of lines stops at the int32 limit.
  const int64_t h = LineHeightOf(font);
  const int64_t breaksTimesHeight = static_cast<int64_t>(lines > 1 ? lines - 1 : 0) * h;
  const double product = static_cast<double>(breaksTimesHeight) * spacing;
  // A NaN differs from itself and counts as 0. The clamp comes before the cast because converting
  // a double outside the integer's range is undefined.
  const double spaced = product == product ? std::clamp(product, -2147483648.0, 2147483647.0) : 0.0;
  return fbl::SaturateToInt32(h + static_cast<int64_t>(spaced));
}

}  // namespace LT
