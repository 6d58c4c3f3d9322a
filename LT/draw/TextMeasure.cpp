#include "LT/draw/TextMeasure.h"

#include <algorithm>

#include "LT/draw/FontMetrics.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/TextLines.h"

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
  const int32_t h = LineHeightOf(font);
  const int32_t breaksTimesHeight = static_cast<int32_t>(CountLineBreaks(text)) * h;
  return h + static_cast<int32_t>(breaksTimesHeight * spacing);
}

}  // namespace LT
