#pragma once

#include <cstddef>
#include <string>

namespace LT {

// UTF-16 for the peers that speak it (ODBC's 16-bit SQLWCHAR, the TDS protocol), in the
// peer's own unit type. Wide text holds one code point per wchar_t; characters beyond the
// BMP become surrogate pairs, and a pair that arrives is joined back. A lone surrogate and a
// code point above U+10FFFF become U+FFFD.

constexpr char32_t kUtf16Replacement = 0xFFFD;

template <class Unit>
std::basic_string<Unit> ToUtf16(const std::wstring& text) {
  std::basic_string<Unit> out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    char32_t c = static_cast<char32_t>(w);
    if (c > 0x10FFFF) c = kUtf16Replacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<Unit>(0xD800 + (c >> 10)));
      out.push_back(static_cast<Unit>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<Unit>(c));
    }
  }
  return out;
}

template <class Unit>
std::wstring FromUtf16(const Unit* units, size_t count) {
  std::wstring out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = static_cast<char16_t>(units[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const char32_t low = static_cast<char16_t>(units[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(c >= 0xD800 && c <= 0xDFFF ? kUtf16Replacement : c));
  }
  return out;
}

// Units up to the first 0 unit.
template <class Unit>
std::wstring FromUtf16(const Unit* units) {
  size_t count = 0;
  while (units[count] != 0) ++count;
  return FromUtf16(units, count);
}

}  // namespace LT
