/*
 * Checks the conversion between wide text and UTF-8 in both directions, including malformed input,
 * null pointers and the terminating 0. The encoder's byte vectors end with a 0 that is part of
 * their size, so a caller who wants only the text has to leave off the last byte. The code points
 * above U+FFFF are held in a single wchar_t, which needs a 32-bit wchar_t.
 */
#include <gtest/gtest.h>

#include "LT/text/Utf8.h"

namespace {

// Building from the iterators keeps zeros, so the terminator stays visible to the comparison.
std::string Bytes(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

struct EncodeCase {
  std::wstring text;
  std::string bytes;  // without the terminating 0
};

// A surrogate pair becomes one four-byte sequence, but a lone half is written as three bytes of
// its own. The decoder turns such bytes into U+FFFD, so a lone half does not survive a round trip.
TEST(Utf8, EncodesCodePointsAndJoinsSurrogatePairs) {
  const EncodeCase cases[] = {
      {L"", ""},
      {L"A", "A"},
      {L"\u00E9", "\xC3\xA9"},
      {L"\u20AC", "\xE2\x82\xAC"},
      {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
      {std::wstring{L'x', wchar_t(0xD83D), wchar_t(0xDE00)}, "x\xF0\x9F\x98\x80"},  // a pair at the end
      {std::wstring{L'x', wchar_t(0xD83D)}, "x\xED\xA0\xBD"},                      // lone high surrogate
      {std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},                         // beyond Unicode
  };
  for (const auto& c : cases) {
    const std::vector<char> out = LT::ToUtf8(c.text);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\0');
    EXPECT_EQ(Bytes(out), c.bytes + std::string(1, '\0')) << "case of " << c.bytes.size() << " bytes";
  }
}

struct DecodeCase {
  std::string bytes;
  std::wstring text;
  const char* why;
};

// A malformed sequence gives one U+FFFD, not one for each byte: F4 90 80 80 yields a single
// character. Bytes that cannot continue the sequence are read afresh, so E2 41 41 keeps both
// letters A. A sequence cut off by the end of the input yields nothing.
TEST(Utf8, DecodesAndReplacesMalformedInput) {
  const DecodeCase cases[] = {
      {"abc", L"abc", "ascii"},
      {"\xC3\xA9", L"\u00E9", "two bytes"},
      {"\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600)), "four bytes"},
      {"a\xE2\x82", L"a", "truncated sequence at the end is dropped"},
      {"\xF4\x90\x80\x80", L"\uFFFD", "above U+10FFFF"},
      {"\xC0\xAF", L"\uFFFD", "overlong slash"},
      {"\xE0\x80\xAF", L"\uFFFD", "overlong three-byte"},
      {"\xED\xA0\x80", L"\uFFFD", "encoded surrogate"},
      {"\xE2\x41\x41", L"\uFFFD" L"AA", "bad lead byte keeps the ascii after it"},
      {"\xC3\x41", L"\uFFFD" L"A", "missing continuation"},
      {"\x85", std::wstring(1, wchar_t(0x85)), "stray continuation byte stands for itself"},
      {"\xF8\x88\x80\x80\x80", L"\uFFFD", "five-byte form"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LT::FromUtf8(c.bytes.data(), c.bytes.size()), c.text) << c.why;
  }
}

TEST(Utf8, LengthForms) {
  // The literal has a 0 in its middle, and kToTerminator stops there instead of reading cd.
  EXPECT_EQ(LT::FromUtf8("ab\0cd", LT::kToTerminator), L"ab");
  EXPECT_EQ(LT::FromUtf8(nullptr, 5), L"");
  EXPECT_EQ(LT::FromUtf8("abc", 0), L"");
  // FromUtf8Bytes decodes the whole vector, so the encoder's terminator turns up as a character of
  // the wide string.
  const std::wstring withZero = LT::FromUtf8Bytes(LT::ToUtf8(L"h\u00E9"));
  EXPECT_EQ(withZero, std::wstring(L"h\u00E9") + L'\0');

  std::vector<wchar_t> buffer;
  LT::Utf8ToWideBuffer("hi", LT::kToTerminator, buffer);
  EXPECT_EQ(buffer, (std::vector<wchar_t>{L'h', L'i', L'\0'}));
  // The buffer still holds "hi" from the call before, which must be replaced and not appended to.
  LT::Utf8ToWideBuffer(nullptr, 3, buffer);
  EXPECT_EQ(buffer, std::vector<wchar_t>{L'\0'}) << "a null input still gives a terminated buffer";
}

TEST(Utf8, OffsetsPointAtEachCodePoint) {
  std::vector<char> bytes;
  std::vector<int32_t> offsets;
  LT::ToUtf8WithOffsets(std::wstring{L'a', L'\u00E9', wchar_t(0xD83D), wchar_t(0xDE00), L'b'}, bytes, offsets);
  // The surrogate pair counts as one code point, so four starts are listed, 0, 1, 3 and 7,
  // followed by the end of the text at 8.
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 3, 7, 8}));
  EXPECT_EQ(bytes.size(), 9u);  // 8 bytes and the 0
}

TEST(Utf8, RoundTripsEveryScalarValueSample) {
  std::wstring text;
  // The step of 97 keeps the sample small yet reaches sequences of one to four bytes. Surrogates
  // are skipped because they do not decode back to themselves.
  for (uint32_t cp = 1; cp < 0x110000; cp += 97) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    text.push_back(static_cast<wchar_t>(cp));
  }
  const std::vector<char> bytes = LT::ToUtf8(text);
  // The last byte is the terminator, which would otherwise come back as an extra character.
  EXPECT_EQ(LT::FromUtf8(bytes.data(), bytes.size() - 1), text);
}

}  // namespace
