/*
 * Tests the string class: slicing and searching by position, case and quote handling, conversion
 * between encoded bytes and wide text, and appending numbers. Positions count from 0, and a search
 * that finds nothing gives -1.
 */
#include <gtest/gtest.h>

#include "platform/shared/String.h"

namespace {

using fbl::String;

TEST(FblString, Slicing) {
  const String s(L"Hello, world");
  EXPECT_EQ(s.length(), 12);
  EXPECT_EQ(s.left(5), String(L"Hello"));
  // A negative count gives an empty string here, while the constructor takes a length of -1 as the
  // whole text. A start past the end, such as 40 in 12 characters, also gives an empty string.
  EXPECT_EQ(s.left(-1), String());
  EXPECT_EQ(s.mid(7), String(L"world"));
  EXPECT_EQ(s.mid(7, 2), String(L"wo"));
  EXPECT_EQ(s.mid(40), String());
  EXPECT_EQ(s.find(String(L"o")), 4);
  // The search starts at index 5, just after the "o" at 4, so it finds the one in "world" at 8.
  EXPECT_EQ(s.find(L'o', 5), 8);
  EXPECT_EQ(s.find(String(L"zz")), -1);
  EXPECT_TRUE(String().isEmpty());
  EXPECT_EQ(String(L"abc", 2), String(L"ab"));
  EXPECT_EQ(String(L"abc", -1), String(L"abc"));
}

TEST(FblString, CaseTrimAndEscape) {
  String t(L"  MiXed \t");
  EXPECT_EQ(t.trim(), String(L"MiXed"));
  EXPECT_EQ(String(L"MiXed").toUpper(), String(L"MIXED"));
  EXPECT_EQ(String(L"MiXed").toLower(), String(L"mixed"));
  EXPECT_EQ(String(L"O'Brien's").escape(), String(L"O''Brien''s"));
  EXPECT_EQ(String(L"a\"b").escape(L'"'), String(L"a\"\"b"));
}

TEST(FblString, CharacterSets) {
  EXPECT_EQ(String("h\xC3\xA9", -1, "UTF-8"), String(L"h\u00E9"));
  EXPECT_EQ(String("h\xE9", 2, "ISO-8859-1"), String(L"h\u00E9"));
  EXPECT_EQ(fbl::StToUTF16("t\xC3\xA9st", -1, "UTF8"), String(L"t\u00E9st"));
  EXPECT_EQ(String(L"h\u00E9").getBufferA("UTF-8"), "h\xC3\xA9");
  // Latin-1 has no euro sign, so that character becomes a question mark, while U+00E9 fits in the
  // single byte E9.
  EXPECT_EQ(String(L"h\u00E9\u20AC").getBufferA("latin1"), "h\xE9?");
  const auto& utf8 = fbl::GetConverter_UTF8();
  EXPECT_EQ(utf8.ToUnicode("\xE2\x82\xAC", -1), String(L"\u20AC"));
  EXPECT_EQ(utf8.FromUnicode(String(L"\u20AC")), "\xE2\x82\xAC");
}

TEST(FblString, AppendNumbersWithPoint) {
  String s(L"n=");
  s.append(int64_t{-42});
  s += L';';
  s.append(2.5);
  EXPECT_EQ(s, String(L"n=-42;2.5"));
}

}  // namespace
