/*
 * Checks the small string helpers mostly at their edges: empty input, positions at or past the
 * end, and replacements that contain the text being searched for. Several helpers change the
 * string they are given, so some tests pass one variable through successive calls and each
 * expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "LT/text/LString.h"
#include "LT/text/TextUtils.h"

namespace {

// The search goes on behind the inserted text: replacing a by aa in aaa makes 3 replacements and 6
// letters, where a rescan would never end. An empty needle matches nothing and counts 0.
TEST(TextUtils, ReplaceAllNeverRescansInsertedText) {
  struct Case {
    std::wstring text, needle, replacement, result;
    size_t count;
  };
  const Case cases[] = {
      {L"xabx", L"ab", L"abab", L"xababx", 1},
      {L"aaa", L"a", L"aa", L"aaaaaa", 3},
      {L"abc", L"", L"x", L"abc", 0},
      {L"abc", L"z", L"x", L"abc", 0},
      {L"$$$NAME$$$ and $$$NAME$$$", L"$$$NAME$$$", L"v", L"v and v", 2},
  };
  for (const auto& c : cases) {
    std::wstring t = c.text;
    EXPECT_EQ(LT::ReplaceAll(t, c.needle, c.replacement), c.count) << c.text.size();
    EXPECT_EQ(t, c.result);
  }
  std::wstring path = L"a/b";
  EXPECT_EQ(LT::ReplaceCharByString(path, L'/', L"//"), 1u);
  EXPECT_EQ(path, L"a//b");
}

// A separator closes the piece before it, so one at the end opens no further piece: ",a,,b," gives
// four pieces and "," gives a single empty one. An empty text has no pieces at all.
TEST(TextUtils, SplitKeepsInnerAndLeadingEmptyPieces) {
  EXPECT_EQ(LT::Split(L",a,,b,", L','), (std::vector<std::wstring>{L"", L"a", L"", L"b"}));
  EXPECT_TRUE(LT::Split(L"", L',').empty());
  EXPECT_EQ(LT::Split(L"abc", L','), std::vector<std::wstring>{L"abc"});
  EXPECT_EQ(LT::Split(L",", L','), std::vector<std::wstring>{L""});
}

TEST(TextUtils, BoundsNeverThrow) {
  EXPECT_EQ(LT::SubString(L"abc", 3, 2), L"");
  EXPECT_EQ(LT::SubString(L"abc", 9, 2), L"");
  EXPECT_EQ(LT::SubString(L"abcdef", 2, 2), L"cd");
  EXPECT_EQ(*LT::CharAt(L"ab", 1), L'b');
  // The index equal to the length is valid and points at the terminating 0.
  EXPECT_EQ(*LT::CharAt(L"ab", 2), L'\0');
  std::wstring t = L"abcdef";
  // Only two characters remain from position 4, so the count of 10 is cut to 2. A start past the
  // end, as in the next call, erases nothing.
  LT::EraseAt(t, 4, 10);
  EXPECT_EQ(t, L"abcd");
  LT::EraseAt(t, 9, 1);
  EXPECT_EQ(t, L"abcd");
  LT::CutRight(t, 1);
  EXPECT_EQ(t, L"abc");
  LT::CutRight(t, 0);
  EXPECT_EQ(t, L"abc");
  // Cutting more characters than the text has leaves it empty.
  LT::CutRight(t, 7);
  EXPECT_EQ(t, L"");
}

TEST(TextUtils, PrefixesAndTrim) {
  EXPECT_TRUE(LT::StartsWith(L"abc", L""));
  EXPECT_TRUE(LT::StartsWith(L"abc", L"ab"));
  EXPECT_FALSE(LT::StartsWith(L"ab", L"abc"));
  EXPECT_TRUE(LT::EndsWith(L"abc", L"bc"));
  EXPECT_FALSE(LT::EndsWith(L"c", L"bc"));
  EXPECT_TRUE(LT::HasPrefix(L"abc", L"ab"));
  EXPECT_TRUE(LT::HasPrefix(L"abc", std::wstring()));
  EXPECT_FALSE(LT::HasPrefix(L"a", L"ab"));
  std::wstring t = L" \t x y \n";
  EXPECT_EQ(LT::Trim(t), L"x y");
  std::wstring blank = L"  \t";
  EXPECT_EQ(LT::Trim(blank), L"");
  std::wstring r = L"a-b-c";
  LT::RemoveChar(r, L'-');
  EXPECT_EQ(r, L"abc");
  LT::ReplaceChar(r, L'b', L'x');
  EXPECT_EQ(r, L"axc");
}

TEST(TextUtils, SharedEmptyStringIsOneObject) {
  // The addresses are compared, not the contents: repeated calls must refer to the same string
  // object.
  EXPECT_EQ(&LT::GetEmptyString(), &LT::GetEmptyString());
  EXPECT_TRUE(LT::GetEmptyString().empty());
  const LT::LString s(L"abc");
  EXPECT_TRUE(LT::StartsWith(s, L"a"));  // an LString is a std::wstring
}

}  // namespace
