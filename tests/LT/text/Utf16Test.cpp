#include <gtest/gtest.h>

#include <string>

#include "LT/text/Utf16.h"

namespace {

TEST(Utf16, PairsBothWaysAndBrokenUnitsReplaced) {
  const std::wstring text = L"aé€\U0001F600z";
  const std::u16string units = LT::ToUtf16<char16_t>(text);
  EXPECT_EQ(units, u"aé€\U0001F600z");
  EXPECT_EQ(units.size(), 6u);
  EXPECT_EQ(LT::FromUtf16(units.data(), units.size()), text);
  // The 16-bit unit type of the peer (ODBC's is unsigned short).
  const std::basic_string<unsigned short> odbc = LT::ToUtf16<unsigned short>(text);
  EXPECT_EQ(LT::FromUtf16(odbc.c_str()), text);
  // A lone half of a pair, a pair cut by the end, a code point beyond Unicode.
  const char16_t broken[] = {u'x', 0xDC00, u'y', 0xD83D};
  EXPECT_EQ(LT::FromUtf16(broken, 4), L"x\uFFFDy\uFFFD");
  EXPECT_EQ(LT::ToUtf16<char16_t>(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\uFFFD");
}

}  // namespace
