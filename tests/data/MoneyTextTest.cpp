/*
 * Tests two helpers that read money texts without a database: one learns from a sample amount how
 * many fraction digits a locale prints, the other uses such a count to reduce an amount to a plain
 * decimal.
 */
#include <gtest/gtest.h>

#include "data/MoneyText.h"

namespace zrtest {
namespace {

using fbl::zsql::MoneyDecimalText;
using fbl::zsql::MoneyFractionDigits;

// Money texts of several locales' marks, as PostgreSQL's cash_out writes them.
TEST(MoneyText, DigitsOfAnyLocaleBecomeAPlainDecimal) {
  // The digit count decides what a mark means: with 1, the comma of "234,5" is the decimal point,
  // with 0 the comma of "1,235" only groups. Parentheses mean minus, and a text without digits
  // gives an empty string.
  struct Case {
    const wchar_t* text;
    int digits;
    const wchar_t* decimal;
  } cases[] = {
      {L"$1,234,567.89", 2, L"1234567.89"},
      {L"-$1,234.50", 2, L"-1234.50"},
      {L"-1.234,50 \u20ac", 2, L"-1234.50"},
      {L"($5.00)", 2, L"-5.00"},
      {L"1\u202f234,5 CHF", 1, L"1234.5"},
      {L"\uffe51,235", 0, L"1235"},
      {L"-\uffe57", 0, L"-7"},
      {L"$0.01", 2, L"0.01"},
      {L"-$0.01", 2, L"-0.01"},
      {L"$0.00", 2, L"0.00"},
      {L"$92,233,720,368,547,758.07", 2, L"92233720368547758.07"},
      {L"1,234.567 KD", 3, L"1234.567"},
      {L"no amount", 2, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyDecimalText(c.text, c.digits), c.decimal);
  }
}

TEST(MoneyText, FractionDigitsFromTheTextOfOne) {
  EXPECT_EQ(MoneyFractionDigits(L"$1.00"), 2);
  EXPECT_EQ(MoneyFractionDigits(L"1,00 \u20ac"), 2);
  EXPECT_EQ(MoneyFractionDigits(L"\uffe51"), 0);
  EXPECT_EQ(MoneyFractionDigits(L"1.000 KD"), 3);
  // An empty sample falls back to two digits.
  EXPECT_EQ(MoneyFractionDigits(L""), 2);
  EXPECT_EQ(MoneyFractionDigits(L"$2.00"), 2);
}

}  // namespace
}  // namespace zrtest
