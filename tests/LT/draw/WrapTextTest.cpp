#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "LT/draw/TextLines.h"
#include "LT/draw/TextMeasure.h"
#include "LT/draw/WrapText.h"
#include "LT/text/Utf8.h"

namespace {

const LT::LFont kDejaVu(L"DejaVu Sans", 10, false, false);
const LT::LFont kArialBold(L"Arial", 12, true, false);
const LT::LFont kTimesItalic(L"Times New Roman", 11, false, true);

std::wstring Strip(std::wstring s, const wchar_t* drop) {
  std::erase_if(s, [&](wchar_t c) { return std::wcschr(drop, c) != nullptr; });
  return s;
}

// Every line fits, nothing but blanks is lost and nothing else is added.
void ExpectSoundWrap(const std::wstring& text, int32_t width, const LT::LFont& font) {
  const std::wstring wrapped = LT::WrapText(text, width, font);
  for (const std::wstring& line : LT::SplitLines(wrapped)) {
    EXPECT_LE(LT::MeasureText(line, font).width, width) << LT::ToUtf8String(line) << "| of width " << width << " in " << LT::ToUtf8String(font.family) << " text " << LT::ToUtf8String(text);
    EXPECT_TRUE(line.empty() || (line.back() != L' ' || LT::MeasureText(line, font).width <= width));
  }
  EXPECT_EQ(Strip(wrapped, L" \t\n"), Strip(text, L" \t\n")) << width;
  EXPECT_GE(LT::CountLineBreaks(wrapped), LT::CountLineBreaks(text));
}

TEST(WrapText, EveryLineFitsItsWidth) {
  const std::wstring texts[] = {
      L"The quick brown fox jumps over the lazy dog near the river bank.",
      L"Antidisestablishmentarianism-supercalifragilistic words (and more) {braces} <tags>",
      L"Invoice 2024-001: total 1,234.56; paid? yes! see www.example.com/path/to/page",
      L"Zeile eins\nZeile zwei ist etwas länger als die erste\r\nund drei",
      L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      L"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii WWWWWWWWWWWWWWWWWW",
      L"a  b   c    d     e      f       g        h         i          j",
      L"\t tabbed\tand  spaced\t words \t",
  };
  for (const LT::LFont* font : {&kDejaVu, &kArialBold, &kTimesItalic}) {
    for (const std::wstring& text : texts) {
      for (int32_t width : {30, 45, 61, 80, 117, 150, 400}) ExpectSoundWrap(text, width, *font);
    }
  }
}

// The form that copies nothing hands back the text itself where nothing breaks, else what
// the copying form gives, whatever its buffer held before.
TEST(WrapText, WithoutACopyGivesTheSameText) {
  std::wstring buffer = L"left over from before";
  for (const std::wstring text : {L"fits", L"The quick brown fox jumps over the lazy dog", L"a\nb", L""}) {
    for (int32_t width : {40, 400}) {
      const std::wstring& wrapped = LT::WrapText(text, width, kDejaVu, buffer);
      EXPECT_EQ(wrapped, LT::WrapText(text, width, kDejaVu)) << width;
      if (wrapped == text) {
        EXPECT_EQ(&wrapped, &text);
      }
    }
  }
}

// The thread's measuring context keeps a few fonts; more fonts than it keeps, taken in turn,
// wrap as each font does on a thread that never saw another.
TEST(WrapText, FontsTakenInTurnWrapAsEachAlone) {
  std::vector<LT::LFont> fonts;
  for (int size = 7; size < 19; ++size) fonts.emplace_back(size % 2 ? L"DejaVu Sans" : L"Arial", size, size % 3 == 0, false);
  const std::wstring text = L"The quick brown fox jumps over the lazy dog near the river bank.";
  std::vector<std::wstring> alone;
  for (const LT::LFont& font : fonts) {
    std::thread([&] { alone.push_back(LT::WrapText(text, 90, font)); }).join();
  }
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(LT::WrapText(text, 90, fonts[i]), alone[i]) << i;
  }
}

TEST(WrapText, SplitsALongWordWithTwoCharactersOnTheFirstLine) {
  const std::wstring word = L"Donaudampfschifffahrtsgesellschaftskapitän";
  const std::wstring wrapped = LT::WrapText(word, 40, kDejaVu);
  const auto lines = LT::SplitLines(wrapped);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_GE(lines[0].size(), 2u);
  for (const auto& line : lines) EXPECT_FALSE(line.empty());
  // Even a width too small for any character moves on.
  const auto narrow = LT::SplitLines(LT::WrapText(L"abcdef", 1, kDejaVu));
  EXPECT_EQ(narrow.front(), L"ab");
  EXPECT_EQ(narrow.size(), 5u);
}

TEST(WrapText, KeepsHyphensAndLineFeedsAndDropsBlanksAtWrapPoints) {
  // The next line is measured from the character that ended the previous one.
  const int32_t width =
      std::max(LT::MeasureText(L"well-", kDejaVu).width, LT::MeasureText(L"-known", kDejaVu).width) + 2;
  EXPECT_EQ(LT::WrapText(L"well-known", width, kDejaVu), L"well-\nknown");
  const int32_t two = LT::MeasureText(L"alpha", kDejaVu).width + 6;
  EXPECT_EQ(LT::WrapText(L"alpha   beta", two, kDejaVu), L"alpha\nbeta");
  EXPECT_EQ(LT::WrapText(L"one\ntwo", 400, kDejaVu), L"one\ntwo");
  EXPECT_EQ(LT::WrapText(L"", 10, kDejaVu), L"");
  EXPECT_EQ(LT::WrapText(L"short", 400, kDejaVu), L"short");
}

TEST(WrapText, ALineThatFitsBeforeItsLineFeedStaysWhole) {
  // A line feed has no glyph: the line is measured without it.
  const std::wstring line = L"aaa bbb";
  const int32_t width = LT::MeasureText(line, kDejaVu).width + 2;
  EXPECT_EQ(LT::WrapText(line + L"\nccc", width, kDejaVu), line + L"\nccc");
}

TEST(WrapText, ABlankAfterALineFeedAddsNoEmptyLine) {
  const std::wstring wrapped = LT::WrapText(L"abc\n Donaudampfschifffahrt", 50, kDejaVu);
  EXPECT_EQ(wrapped.find(L"\n\n"), std::wstring::npos) << wrapped.size();
  EXPECT_EQ(wrapped.rfind(L"abc\n", 0), 0u);
}

TEST(WrapText, TextsFromUtf16SourcesWrapLikeTheirCharacters) {
  // A surrogate pair is two characters of the text but one in UTF-8; a lone surrogate has
  // no UTF-8 form at all. Neither may leave the measuring behind.
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  const std::wstring lone(1, wchar_t(0xD800));
  for (const std::wstring& odd : {pair, lone}) {
    const std::wstring text = L"alpha " + odd + L" beta gamma " + odd + odd + L"delta epsilon";
    for (int32_t width : {30, 61, 117}) ExpectSoundWrap(text, width, kDejaVu);
    EXPECT_EQ(LT::WrapText(text, 400, kDejaVu), text);
  }
}

}  // namespace
