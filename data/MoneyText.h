#pragma once

#include <string>

namespace fbl::zsql {

// The plain decimal ("-1234.56") of a money text as PostgreSQL writes it in its session's
// lc_monetary ("-$1,234.56", "1.234,56 €", "($5.00)", "￥1,235"), given how many fraction
// digits that locale writes; empty when the text holds no digit.
//
// The server writes every fraction digit and no digit in its symbols or separators, so the
// digits alone are the amount in its smallest unit: the point goes before the last `digits`
// of them, whichever marks the locale uses. A minus or an opening parenthesis marks a
// negative amount.
std::wstring MoneyDecimalText(const std::wstring& text, int digits);

// The fraction digits of the session's locale, read from the server's text of the amount 1
// ("$1.00" gives 2, "￥1" 0); 2 when that text is no such amount.
int MoneyFractionDigits(const std::wstring& textOfOne);

}  // namespace fbl::zsql
