/*
 * Checks the conversions between numbers and wide text, in the C locale and in one that writes a
 * decimal comma. Writing follows the locale unless the invariant form is used, while reading takes
 * point and comma alike in both. The integer half covers clamping, appending and digit counts at
 * the limits of their types.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "LT/text/NumberText.h"
#include "support/LocaleGuard.h"

namespace {

std::wstring Text(double v) {
  std::wstring t;
  return LT::DoubleToText(t, v);
}

std::wstring Invariant(double v) {
  std::wstring t;
  return LT::DoubleToInvariantText(t, v);
}

TEST(NumberText, DoubleToTextStripsTrailingZeros) {
  EXPECT_EQ(Text(2.5), L"2.5");
  EXPECT_EQ(Text(3.0), L"3");
  EXPECT_EQ(Text(100.0), L"100");
  EXPECT_EQ(Text(-0.25), L"-0.25");
  // The value is smaller than the last place written, so it becomes all zeros and stripping leaves
  // a bare 0.
  EXPECT_EQ(Text(0.0000001), L"0");
  EXPECT_EQ(Text(std::numeric_limits<double>::infinity()), L"inf");
}

TEST(NumberText, CommaLocaleWritesCommaUnlessInvariant) {
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  EXPECT_EQ(Text(0.5), L"0,5");
  EXPECT_EQ(Invariant(0.5), L"0.5");
  EXPECT_EQ(Invariant(12.0), L"12");
}

TEST(NumberText, ReadsPointAndCommaInEitherLocale) {
  for (const char* locale : {"C", zrtest::kCommaLocale}) {
    ZR_WITH_LOCALE(guard, locale);
    EXPECT_DOUBLE_EQ(LT::ToDouble(L"1,5"), 1.5) << locale;
    EXPECT_DOUBLE_EQ(LT::ToDouble(L"1.5"), 1.5) << locale;
    EXPECT_DOUBLE_EQ(LT::ParseDouble(L"4,000000"), 4.0) << locale;
    EXPECT_DOUBLE_EQ(LT::ParseDouble(L"-2.25"), -2.25) << locale;
  }
  // The two readers differ only for texts holding both characters.
  ZR_WITH_LOCALE(guard, "C");
  // A comma is a decimal mark here, not a thousands separator: reading stops at the second mark,
  // so the text gives 1.000 and not 1000.5.
  EXPECT_DOUBLE_EQ(LT::ToDouble(L"1,000.5"), 1.0);
  EXPECT_DOUBLE_EQ(LT::ParseDouble(L"1,000.5"), 1.0);
  EXPECT_DOUBLE_EQ(LT::ParseDouble(L"1.000,5"), 1.0);
}

TEST(NumberText, ToIntClampsToInt32) {
  struct Case {
    const wchar_t* text;
    int32_t value;
  };
  const Case cases[] = {
      {L"42", 42}, {L"  -7", -7}, {L" 12abc", 12}, {L"abc", 0}, {L"", 0},
      {L"99999999999", std::numeric_limits<int32_t>::max()},
      {L"-99999999999", std::numeric_limits<int32_t>::min()},
      {L"999999999999999999999999", std::numeric_limits<int32_t>::max()},
  };
  // Leading blanks and trailing letters are tolerated, and a text without digits gives 0. The
  // 24-digit case overflows 64 bits too, so clamping only after a 64-bit conversion would not be
  // enough.
  for (const auto& c : cases) EXPECT_EQ(LT::ToInt(c.text), c.value) << c.text;
}

TEST(NumberText, AppendIntAndDigitCounts) {
  // The smallest int64 has no positive counterpart, so an append that simply negates its input
  // would fail on it.
  const int64_t values[] = {0, 7, -7, 99, 100, 12345678, 123456789, -1000000000000LL,
                            std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  for (int64_t v : values) {
    // The leading x shows that AppendInt keeps the text already there.
    std::wstring t = L"x";
    LT::AppendInt(t, v);
    EXPECT_EQ(t, L"x" + std::to_wstring(v));
  }
  EXPECT_EQ(LT::CountDigits(0), 1);
  EXPECT_EQ(LT::CountDigits(9), 1);
  EXPECT_EQ(LT::CountDigits(10), 2);
  // 9999999999999999999 is the largest number of 19 digits and is above the int64 range, so the
  // count must work unsigned. The next number needs 20 digits, as does the uint64 maximum, where a
  // power of ten grown one step further would overflow.
  EXPECT_EQ(LT::CountDigits(9999999999999999999ULL), 19);
  EXPECT_EQ(LT::CountDigits(10000000000000000000ULL), 20);
  EXPECT_EQ(LT::CountDigits(std::numeric_limits<uint64_t>::max()), 20);
}

}  // namespace
