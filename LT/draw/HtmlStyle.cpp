/*
 * Appends pieces of CSS to a string the caller owns, keeping no state between calls. Font styles
 * and pixel lengths become whole declarations ending in ';', so they can follow one another;
 * colours and fixed numbers are bare values the caller must place.
 */
#include "LT/draw/HtmlStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "LT/draw/HtmlFontFamily.h"
#include "LT/text/NumberText.h"

namespace LT {

void AppendPixels(std::wstring& out, const wchar_t* property, int64_t value) {
  out += property;
  AppendInt(out, value);
  out += L"px;";
}

void AppendCssColor(std::wstring& out, const LColor& color) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  out += L'#';
  for (const uint8_t byte : {color.red, color.green, color.blue}) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
}

void AppendFixed(std::wstring& out, double value) {
  // Room for the longest finite value: a sign, 309 integer digits, the point and 6 decimals make
  // 317 characters.
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  out.append(buf, result.ptr);
}

void AppendFontStyle(std::wstring& out, const LFont& font) {
  out += L"font-family:";
  out += CssFontFamilyList(font.family);
  out += L';';
  AppendPixels(out, L"font-size:", font.size);
  if (font.italic) out += L"font-style:italic;";
  if (font.bold) out += L"font-weight:bold;";
  // Both rules share one declaration, because a second text-decoration would replace the first.
  if (font.underline || font.strikeout) {
    out += L"text-decoration:";
    if (font.underline) out += L"underline";
    if (font.underline && font.strikeout) out += L' ';
    if (font.strikeout) out += L"line-through";
    out += L';';
  }
}

int32_t TruncToInt(double value) {
  // std::clamp lets NaN through, and casting NaN to int32_t is undefined. Otherwise -2.7 gives -2
  // and 1e12 gives 2147483647.
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::clamp(value, kMin, kMax)));
}

}  // namespace LT
