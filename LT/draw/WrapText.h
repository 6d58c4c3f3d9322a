#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/LFont.h"

namespace LT {

// The text with line feeds inserted where it must wrap to fit the width in the font. Lines
// break after blanks and "-+(){}<>", after ".,:;!?" followed by a non-blank, and inside words
// too long for a line; blanks at a wrap point are removed and existing line feeds kept.
std::wstring WrapText(std::wstring text, int32_t width, const LFont& font);
// The same without a copy where nothing breaks: the text itself, or `wrapped` holding the
// wrapped text.
const std::wstring& WrapText(const std::wstring& text, int32_t width, const LFont& font, std::wstring& wrapped);

}  // namespace LT
