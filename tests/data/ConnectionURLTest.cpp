/*
 * Checks the parser that turns a loose connection text such as "DB=sales;Connect_Timeout=5" into a
 * map of lower-case keys and their values. A fixed table pins the odd inputs, a second test calls
 * the value and key readers on their own, and the last feeds random text to the whole parser and
 * checks what must hold for any result.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "data/ConnectionURL.h"
#include "platform/shared/String.h"

namespace {

using fbl::zsql::ConnectionParams;
using fbl::zsql::ParseURL;

TEST(ConnectionURL, EdgeCases) {
  struct Case {
    const wchar_t* text;
    ConnectionParams expected;
  };
  // Aliases fold into one key and the later pair wins, so "PASS=a Passw=b" leaves password=b. A
  // bare value stops at a blank, comma or semicolon, yet "a= ;b=2" gives ";b=2": a separator in
  // first place belongs to the value.
  const Case cases[] = {
      {L"", {}},
      {L"no pairs here", {}},
      {L"host=localhost port=3306", {{L"host", L"localhost"}, {L"port", L"3306"}}},
      {L"port=5", {{L"port", L"5"}}},
      {L"user='it\\'s' host=x", {{L"user", L"it's"}, {L"host", L"x"}}},
      {L"p='x\\\\y'", {{L"p", L"x\\y"}}},
      {L"p=x\\\\y", {{L"p", L"x\\\\y"}}},
      {L"a='one, two; three'", {{L"a", L"one, two; three"}}},
      {L"a=one,two", {{L"a", L"one"}}},
      {L"DB=sales;Connect_Timeout=5", {{L"dbname", L"sales"}, {L"timeout", L"5"}}},
      {L"PASS=a Passw=b", {{L"password", L"b"}}},
      {L"pipe=/tmp/s db=x", {{L"socket", L"/tmp/s"}, {L"dbname", L"x"}}},
      {L"a=1 a=2", {{L"a", L"2"}}},
      {L"a= ;b=2", {{L"a", L";b=2"}}},
      {L"a='x'y b=2", {{L"a", L"x"}, {L"y", L"2"}}},
      {L"=v", {{L"", L"v"}}},
      {L"a=", {}},
      {L"a=  \t ", {}},
      {L"  Host = x", {{L"host", L"x"}}},
      {L"ssl-key=1", {{L"ssl", L"1"}}},
      {L"user name=bob", {{L"user", L"bob"}}},
      {L"a=ab'c d'", {{L"a", L"abc d"}}},
      {L"a=''", {{L"a", L""}}},
      {L"a='open", {{L"a", L"open"}}},
      {L"a='\\n\\t\\r\\b\\f\\q'", {{L"a", L"\n\t\r\b\fq"}}},
      {L"a='x=y' b=\u00E9t\u00E9", {{L"a", L"x=y"}, {L"b", L"\u00E9t\u00E9"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseURL(c.text), c.expected) << fbl::String(c.text).getBufferA();
  }
}

TEST(ConnectionURL, ValueReaderReportsWhereTheValueEnds) {
  const auto bare = fbl::zsql::ReadConnectionValue(L"  abc;rest");
  EXPECT_TRUE(bare.found);
  EXPECT_EQ(bare.text, L"abc");
  // The index of the value's final character, not one past it: a, b and c stand at 2 to 4. For the
  // quoted value below it is the closing quote.
  EXPECT_EQ(bare.last, 4u);
  const auto quoted = fbl::zsql::ReadConnectionValue(L"'a b' c");
  EXPECT_EQ(quoted.text, L"a b");
  EXPECT_EQ(quoted.last, 4u);
  EXPECT_FALSE(fbl::zsql::ReadConnectionValue(L" \t").found);
  EXPECT_EQ(fbl::zsql::ReadConnectionKey(L"a b=", 3), L"a");
}

// Bounded by its run count; a parse that failed to end would hit the test time-out.
TEST(ConnectionURL, RandomTextNeverThrowsAndEnds) {
  // '=' stands twice among the 14 characters, which makes pairs more frequent.
  const std::wstring alphabet = L"ab=Z9_ '\\,;\t\u00E9=";
  std::mt19937 random(20240131);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), length(0, 40);
  for (int run = 0; run < 20000; ++run) {
    std::wstring text(length(random), L' ');
    for (wchar_t& c : text) c = alphabet[pick(random)];
    ConnectionParams params;
    ASSERT_NO_THROW(params = ParseURL(text)) << run;
    for (const auto& [key, value] : params) {
      for (wchar_t c : key) {
        ASSERT_TRUE((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_') << run;
      }
      // Unescaping drops characters and adds none, so a value can't outgrow its text.
      ASSERT_LE(value.size(), text.size()) << run;
    }
  }
}

}  // namespace
