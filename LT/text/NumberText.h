#pragma once

#include <cstdint>
#include <string>

namespace LT {

// Appends the value in decimal ('-' for negative values).
void AppendInt(std::wstring& text, int64_t value);
// Decimal digits of the value: 1..20.
int CountDigits(uint64_t value);

// "%f" in the current C locale, as it prints.
std::wstring FormatFixed(double value);
// "%f" in the current C locale with trailing zeros and a trailing separator removed.
std::wstring& DoubleToText(std::wstring& text, double value);
// The same with '.' as the decimal separator whatever the locale.
std::wstring& DoubleToInvariantText(std::wstring& text, double value);

// Reads '4.5' and '4,5' alike, whichever of the two the current locale uses.
double ToDouble(const std::wstring& text);
// As ToDouble, but a text that already holds the locale's separator is read unchanged.
double ParseDouble(const std::wstring& text);
// Base-10 whole number: leading blanks skipped, stops at the first other character, 0 when
// there is none, saturating at the int32 limits.
int32_t ToInt(const std::wstring& text);

}  // namespace LT
