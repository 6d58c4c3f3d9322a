/*
 * Checks exact decimal arithmetic by parsing texts, computing, and comparing the text that comes
 * back, so that the number of decimal places is tested along with the value. Failure is an empty
 * optional for a text that is not a decimal, a sum that is too large, or a value that is not
 * written as a whole number.
 */
#include <gtest/gtest.h>

#include <string>

#include "LT/text/DecimalText.h"

namespace {

using LT::LDecimal;

// The two failures give different words, so a case that expects an overflow cannot pass because an
// operand did not parse.
std::wstring Sum(const wchar_t* a, const wchar_t* b) {
  const auto x = LDecimal::Parse(a), y = LDecimal::Parse(b);
  if (!x || !y) return L"unparsed";
  const auto sum = LDecimal::Add(*x, *y);
  return sum ? sum->ToText() : L"overflow";
}

TEST(DecimalText, ParsesOnlyWholeDecimalTexts) {
  const struct {
    const wchar_t* text;
    const wchar_t* parsed;  // null: not a decimal
  } cases[] = {
      {L"12.50", L"12.50"},   {L" -3 ", L"-3"},        {L"+.5", L"0.5"},  {L"2,5", L"2.5"},   {L"7.", L"7"},
      {L"0.0000000001", L"0.0000000001"},               {L"-9223372036854775808", L"-9223372036854775808"},
      {L"", nullptr},         {L"-", nullptr},         {L"1e5", nullptr}, {L"1.2.3", nullptr}, {L"12abc", nullptr},
      {L"NaN", nullptr},      {L"123456789012345678901234567890123456789012", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    const auto value = LDecimal::Parse(c.text);
    // This must stop the test on a mismatch, as the comparison below would otherwise read a null
    // expected text.
    ASSERT_EQ(value.has_value(), c.parsed != nullptr);
    if (value) {
      EXPECT_EQ(value->ToText(), c.parsed);
    }
  }
}

TEST(DecimalText, AddsDividesAndComparesExactly) {
  EXPECT_EQ(Sum(L"0.1", L"0.2"), L"0.3");
  EXPECT_EQ(Sum(L"12345678901234567890.1234567891", L"-1.5"), L"12345678901234567888.6234567891");
  EXPECT_EQ(Sum(L"9223372036854775807", L"9223372036854775807"), L"18446744073709551614");
  // The sum keeps the larger number of places, here two, and a zero result carries no minus sign.
  EXPECT_EQ(Sum(L"-0.10", L"0.1"), L"0.00");
  // Each operand parses by itself; only their sum, 10 to the power 38, is out of range.
  EXPECT_EQ(Sum(L"50000000000000000000000000000000000000", L"50000000000000000000000000000000000000"), L"overflow");
  const auto third = LDecimal::Divide(LDecimal(2), 3, 6);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->ToText(), L"0.666667");
  EXPECT_EQ(LDecimal::Divide(LDecimal(-5), 2, 0)->ToText(), L"-3");  // half away from zero
  EXPECT_EQ(LDecimal::Divide(*LDecimal::Parse(L"1.25"), 1, 1)->ToText(), L"1.25");  // never fewer places
  EXPECT_EQ(LDecimal::Parse(L"1.5")->ToText(L','), L"1,5");
  EXPECT_EQ(LDecimal::Compare(*LDecimal::Parse(L"1.50"), *LDecimal::Parse(L"1.5")), 0);
  EXPECT_LT(LDecimal::Compare(*LDecimal::Parse(L"-2"), *LDecimal::Parse(L"-1.999")), 0);
  // Bringing these two to the same number of places would take more digits than the longest text
  // refused above, so the comparison has to manage without that.
  EXPECT_GT(LDecimal::Compare(*LDecimal::Parse(L"10000000000000000000000000000000000000"),
                              *LDecimal::Parse(L"0.00000000000000000000000000000000000001")), 0);
  EXPECT_EQ(LDecimal::Parse(L"5000000000")->Whole(), 5000000000);
  // 5.0 equals 5 but has a decimal place, and that alone makes Whole return nothing.
  EXPECT_FALSE(LDecimal::Parse(L"5.0")->Whole());
}

}  // namespace
