#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/shared/LocaleSymbols.h"

namespace fbl {

// A number pattern in the Unicode (LDML) notation: "#,##0.00", "0.0%", "#,##0.00 ¤",
// "0.###E0", "#,##0;(#,##0)". In a pattern '0' is a digit always shown, '#' a digit shown
// when needed, ',' the grouping separator, '.' the decimal point, '%' and '‰' scale by
// 100 and 1000, '¤' is the currency sign ('¤¤' its ISO code), 'E' starts the exponent and
// 'text' is literal; "##0.###E0" is engineering notation (exponents in multiples of 3).
// The locale's separators and currency sign replace ',', '.' and '¤' on output.
struct NumberPattern {
  std::wstring positivePrefix, positiveSuffix, negativePrefix, negativeSuffix;
  int32_t minInteger = 1;
  int32_t maxInteger = 1;  // '0' and '#' before the point; with an exponent, more than the
                           // '0's make it a multiple of this many (engineering notation)
  int32_t minFraction = 0;
  int32_t maxFraction = 0;
  int32_t primaryGroup = 0;  // 0: no grouping
  int32_t secondaryGroup = 0;
  int32_t minExponent = 0;  // digits of the exponent; 0: no exponent
  bool exponentPlus = false;
  int32_t multiplier = 1;
  uint64_t increment = 0;  // digits 1-9 in the pattern: values round to a multiple of this many
                           // units of the last fraction place ("0.05": 5); 0 or 1: none
  int32_t minSignificant = 0;  // '@' and the '#' after them ("@@##": 2 and 4); 0: none
  int32_t maxSignificant = 0;
};

// Empty when the pattern has no digit at all.
std::optional<NumberPattern> ParseNumberPattern(const std::wstring& pattern, const LocaleSymbols& symbols);

std::wstring FormatNumber(const NumberPattern& pattern, const LocaleSymbols& symbols, int64_t value);
std::wstring FormatNumber(const NumberPattern& pattern, const LocaleSymbols& symbols, double value);
// A plain decimal text ("-1234.5000", as a database gives NUMERIC) formatted digit for digit,
// with none lost to a double, in exponent patterns too; empty for another text.
std::optional<std::wstring> FormatDecimalText(const NumberPattern& pattern, const LocaleSymbols& symbols,
                                              const std::wstring& text);

}  // namespace fbl
