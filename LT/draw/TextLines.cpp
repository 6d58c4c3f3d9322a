/*
 * Finds line breaks in one pass and gives the lines as spans, as copied strings or as a count. All
 * three go through BreakAt, so they agree on what a break is: "a\r\nb\r" has two breaks and three
 * lines, the last one empty.
 */
#include "LT/draw/TextLines.h"

namespace LT {
namespace {

// Length of the line break at i (0 when there is none).
size_t BreakAt(const std::wstring& text, size_t i) {
  if (text[i] == L'\n') return 1;
  if (text[i] != L'\r') return 0;
  return i + 1 < text.size() && text[i + 1] == L'\n' ? 2 : 1;
}

}  // namespace

void FindLines(const std::wstring& text, std::vector<LineSpan>& lines) {
  lines.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = BreakAt(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    lines.push_back({start, i - start});
    i += n;
    start = i;
  }
  // Added even when empty, so there is always one line more than there are breaks.
  lines.push_back({start, text.size() - start});
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<LineSpan> spans;
  FindLines(text, spans);
  std::vector<std::wstring> lines;
  lines.reserve(spans.size());
  for (const LineSpan& line : spans) lines.emplace_back(text, line.start, line.length);
  return lines;
}

size_t CountLineBreaks(const std::wstring& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = BreakAt(text, i);
    count += n != 0;
    i += n ? n : 1;
  }
  return count;
}

}  // namespace LT
