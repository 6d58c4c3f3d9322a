/*
 * Splits a text into lines, measures each in the context's current font and draws them one below
 * the other from a start the vertical flags choose. The widths place the lines that do not go
 * through I_LLabelLines, and they also decide the result. Lines that would start below the box are
 * skipped, yet they still count in that result.
 */
#include "LT/draw/LabelText.h"

#include <algorithm>

#include "LT/draw/FontMetrics.h"
#include "LT/draw/LabelLayout.h"
#include "LT/draw/TextLines.h"
#include "LT/draw/TextMeasure.h"

namespace LT {

bool DrawLabelText(I_LDC& dc, const std::wstring& text, const LRect& rect, uint32_t flags, double spacing) {
  if (text.empty()) return true;
  dc.Clip(rect.x, rect.y, rect.width + 1, rect.height);

  int32_t lineHeight = 0, leading = 0;
  GetFontMetrics(dc.GetFont(), lineHeight, leading);
  const std::vector<std::wstring> lines = SplitLines(text);
  std::vector<int32_t> widths;
  widths.reserve(lines.size());
  for (const std::wstring& line : lines) widths.push_back(dc.MeasureText(line).width);
  const int32_t blockHeight = BlockHeight(lineHeight, lines.size(), spacing) + UnderlineAllowance(dc.GetFont());
  const int32_t widest = *std::max_element(widths.begin(), widths.end());

  auto* lineWriter = (flags & (I_LDC::kCenter | I_LDC::kRight)) ? dynamic_cast<I_LLabelLines*>(&dc) : nullptr;
  // Truncated just as BlockHeight does it, so the steps add up to the height the block was aligned
  // by: a line height of 15 at spacing 1.5 steps by 22.
  const int32_t step = static_cast<int32_t>(lineHeight * spacing);
  int32_t offset = LabelVerticalStart(flags, rect.height, blockHeight);
  for (size_t i = 0; i < lines.size() && offset <= rect.height; ++i) {
    if (lineWriter) {
      lineWriter->DrawLabelLine(lines[i], rect.x, rect.width, rect.y + offset, flags);
    } else {
      dc.DrawText(lines[i], rect.x + LabelHorizontalOffset(flags, rect.width, widths[i]), rect.y + offset);
    }
    offset += step;
  }

  dc.Unclip();
  return widest <= rect.width && blockHeight <= rect.height;
}

}  // namespace LT
