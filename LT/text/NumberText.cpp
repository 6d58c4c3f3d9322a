/*
 * Converts numbers to and from wide text. The C library prints and reads doubles with the current
 * locale's separator, so the formatters trim or replace it after FormatFixed, and the readers
 * rewrite it to the one wcstod expects. Whole numbers are written by AppendInt without the
 * library, and so without the locale.
 */
#include "LT/text/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <cwchar>

#include "platform/shared/Value.h"

namespace LT {
namespace {

constexpr wchar_t kDigitPairs[] =
    L"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    L"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    L"8081828384858687888990919293949596979899";

// The decimal point of the calling thread's C locale, 0 when it gives none.
wchar_t LocaleDecimalPoint() {
  const lconv* lc = std::localeconv();
  return (lc && lc->decimal_point && lc->decimal_point[0]) ? static_cast<wchar_t>(lc->decimal_point[0]) : 0;
}

// Drops trailing zeros, then one trailing separator, when the text holds a separator.
void StripTrailingZeros(std::wstring& s) {
  // Without a separator the zeros belong to the whole part: 100 must stay 100, while 1.500000
  // becomes 1.5 and 3.000000 becomes 3.
  if (s.find_first_of(L".,") == std::wstring::npos) return;
  while (!s.empty() && s.back() == L'0') s.pop_back();
  if (!s.empty() && (s.back() == L'.' || s.back() == L',')) s.pop_back();
}

void Rewrite(std::wstring& s, wchar_t from, wchar_t to) {
  for (wchar_t& c : s) {
    if (c == from) c = to;
  }
}

}  // namespace

std::wstring FormatFixed(double value) {
  // The largest double has 309 digits before the separator and 6 after it; with sign and separator
  // that is 317 characters, so it fits.
  wchar_t buf[400];
  const int n = std::swprintf(buf, sizeof buf / sizeof buf[0], L"%f", value);
  return n > 0 ? std::wstring(buf, static_cast<size_t>(n)) : std::wstring();
}

int CountDigits(uint64_t value) {
  int digits = 1;
  // The test on digits comes first because limit wraps round after 10^19; by then digits is 20 and
  // the loop ends.
  for (uint64_t limit = 10; digits < 20 && value >= limit; limit *= 10) ++digits;
  return digits;
}

void AppendInt(std::wstring& text, int64_t value) {
  uint64_t rest = static_cast<uint64_t>(value);
  if (value < 0) {
    text.push_back(L'-');
    rest = 0 - rest;  // unsigned negation keeps the most negative value exact
  }
  const int digits = CountDigits(rest);
  const size_t start = text.size();
  text.resize(start + static_cast<size_t>(digits));
  wchar_t* out = text.data() + start + digits;
  // Fills the reserved places from the right, two digits a round: 12345 writes 45, then 23, and
  // leaves 1 for the code below.
  while (rest >= 100) {
    const size_t pair = static_cast<size_t>(rest % 100) * 2;
    rest /= 100;
    *--out = kDigitPairs[pair + 1];
    *--out = kDigitPairs[pair];
  }
  if (rest >= 10) {
    *--out = kDigitPairs[rest * 2 + 1];
    *--out = kDigitPairs[rest * 2];
  } else {
    *--out = static_cast<wchar_t>(L'0' + rest);
  }
}

std::wstring& DoubleToText(std::wstring& text, double value) {
  text = FormatFixed(value);
  StripTrailingZeros(text);
  return text;
}

std::wstring& DoubleToInvariantText(std::wstring& text, double value) {
  text = FormatFixed(value);
  if (text.find(L'.') == std::wstring::npos) {
    // "%f" prints no digit grouping, so a comma found here is the decimal separator.
    const size_t comma = text.find(L',');
    if (comma != std::wstring::npos) text[comma] = L'.';
  }
  StripTrailingZeros(text);
  return text;
}

double ToDouble(const std::wstring& text) {
  std::wstring copy = text;
  const wchar_t point = LocaleDecimalPoint();
  if (point != 0 && point != L'.') {
    Rewrite(copy, L'.', L',');
  } else {
    Rewrite(copy, L',', L'.');
  }
  // Reading stops at the first character that does not fit; a text without a number gives 0.
  return std::wcstod(copy.c_str(), nullptr);
}

double ParseDouble(const std::wstring& text) {
  wchar_t point = LocaleDecimalPoint();
  if (point == 0) point = L'.';
  if (text.find(point) != std::wstring::npos) return std::wcstod(text.c_str(), nullptr);
  std::wstring copy = text;
  if (point == L'.') {
    Rewrite(copy, L',', L'.');
  } else {
    Rewrite(copy, L'.', L',');
  }
  return std::wcstod(copy.c_str(), nullptr);
}

int32_t ToInt(const std::wstring& text) {
  // wcstol is 64-bit here; clamp to int32 before narrowing.
  return fbl::SaturateToInt32(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace LT
