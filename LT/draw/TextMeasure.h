#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/LFont.h"
#include "LT/draw/LGeometry.h"

namespace LT {

// One line of text in a font.
LSize MeasureText(const std::wstring& text, const LFont& font);
// Lines broken at CR, LF or CR LF: the widest line, and the line height once plus
// trunc(height x spacing) per further line, plus the underline allowance.
LSize MeasureMultilineText(const std::wstring& text, const LFont& font, double spacing);
// Line height plus trunc(breaks x height x spacing): one truncation for all breaks, no
// underline allowance; an empty text is one line high.
int32_t GetTextHeight(const std::wstring& text, const LFont& font, double spacing);
// GetTextHeight of a text of that many lines (at least one).
int32_t GetLinesHeight(size_t lines, const LFont& font, double spacing);

// What an underline adds below the last line.
inline int32_t UnderlineAllowance(const LFont& font) {
  return font.underline ? (font.size / 12 > 1 ? font.size / 12 : 1) : 0;
}

// Height of a block of lines: the first line, then one spaced step per further line.
inline int32_t BlockHeight(int32_t lineHeight, size_t lines, double spacing) {
  return lineHeight + static_cast<int32_t>(lines - 1) * static_cast<int32_t>(lineHeight * spacing);
}

}  // namespace LT
