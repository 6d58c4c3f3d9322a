#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"

namespace LT {

// Pieces of the CSS the HTML context writes into style attributes.

// property + value + "px;", e.g. "width:" 10 gives "width:10px;".
void AppendPixels(std::wstring& out, const wchar_t* property, int64_t value);
// "#RRGGBB"; transparency and the set flag are not part of it.
void AppendCssColor(std::wstring& out, const LColor& color);
// "%f" with a '.' whatever the locale.
void AppendFixed(std::wstring& out, double value);
// Family (CssFontFamilyList), size in px, italic, bold, underline and line-through.
void AppendFontStyle(std::wstring& out, const LFont& font);
// A scaled coordinate or length as a whole number, truncated, within the int32 range.
int32_t TruncToInt(double value);

}  // namespace LT
