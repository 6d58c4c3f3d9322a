/*
 * Checks the small drawing values: reading colours and points from text, comparing colours and
 * pens, and sharing the cairo pattern behind a brush. The parsing tests walk tables of input and
 * expected result, so a new text form is one more row. The brush test reads cairo's own reference
 * count to see how many brushes hold a pattern.
 */
#include <gtest/gtest.h>

#include "LT/draw/LBrush.h"
#include "LT/draw/LColor.h"
#include "LT/draw/LGeometry.h"
#include "LT/draw/LPen.h"

namespace {

using LT::LColor;

TEST(LColor, ParsesTextForms) {
  struct Case {
    std::wstring text;
    const wchar_t* form;
  };
  // Pairs are read leniently: "5G" gives 05, "G5" gives 00 and "+F" gives 0F. "#12345" has six
  // characters, so its pairs are "#1", "23" and "45", giving 002345.
  const Case cases[] = {
      {L"#FF000080", L"FF000080"}, {L"FF0000", L"FF000000"}, {L"#FF0000", L"FF000000"},
      {L"#FF00", L"00000000"},     {L"", L"00000000"},       {L"#12345", L"002345" L"00"},
      {L"#0A0B0C", L"0A0B0C00"},   {L"5G5G5G", L"05050500"}, {L"G5G5G5", L"00000000"},
      {L"-1 F+F", L"FF0F0F00"},    {L"12345678", L"12345678"}, {L"#1234567", L"12345600"},
      {L"ff00aa", L"FF00AA00"},
  };
  for (const auto& c : cases) {
    LColor color;
    color.Parse(c.text);
    // Even text that is empty or too short leaves the colour set, as black.
    EXPECT_TRUE(color.IsSet()) << c.text;
    EXPECT_EQ(color.ToString(), c.form) << c.text;
  }
  LColor fromNull;
  fromNull.Parse(nullptr, 8);
  EXPECT_EQ(fromNull, LT::GetBlackColor());
}

TEST(LColor, ParseOfACountedBufferStopsAtItsEnd) {
  // Six digits of a longer buffer: the bytes after the count never reach the colour.
  const wchar_t buffer[] = L"1020300F";
  LColor color;
  color.Parse(buffer, 6);
  EXPECT_EQ(color.ToString(), L"10203000");
  // A pair is read on its own even when hex digits follow it.
  const wchar_t tight[] = {L'A', L'B', L'C', L'D', L'E', L'F'};
  // The array has no terminating zero, so the count is the only end the parser has.
  color.Parse(tight, 6);
  EXPECT_EQ(color.ToString(), L"ABCDEF00");
}

TEST(LColor, EqualityRespectsTheSetFlag) {
  LColor a, b;
  a.red = 1;
  // Two unset colours are equal whatever their parts hold.
  EXPECT_EQ(a, b);
  EXPECT_NE(LT::GetBlackColor(), b);
  EXPECT_NE(LColor(1, 2, 3), LColor(1, 2, 3, 4));
  EXPECT_EQ(LColor::FromWord(0xFF000000u), LT::GetRedColor());
  // The lowest byte is transparency, not opacity: FF there gives an alpha of 0.0, and 00 is
  // opaque.
  EXPECT_EQ(LColor::FromWord(0x000000FFu), LT::GetTransparentColor());
  EXPECT_EQ(LT::GetWhiteColor().ToString(), L"FFFFFF00");
  EXPECT_DOUBLE_EQ(LT::GetTransparentColor().Alpha(), 0.0);
}

TEST(LPoint, ParsesBothParts) {
  struct Case {
    std::wstring text;
    int32_t x, y;
  };
  // A minus after the first digit is skipped ("3-0" is 30), and so is a second separator ("2;3" is
  // 23). Overflow clamps to INT32_MAX or its negative, not to INT32_MIN.
  const Case cases[] = {
      {L"12;-30", 12, -30}, {L"12,-30", 12, -30},  {L"12 ; 3-0", 12, -30}, {L"5", 5, 0},
      {L";7", 0, 7},        {L"-", 0, 0},          {L"1;2;3", 1, 23},      {L"", 0, 0},
      {L"99999999999999999999;-99999999999999", INT32_MAX, -INT32_MAX},
  };
  for (const auto& c : cases) {
    // Starting from 9;9 shows that a missing part is reset to 0.
    LT::LPoint p(9, 9);
    p.Parse(c.text.data(), c.text.size());
    EXPECT_EQ(p, LT::LPoint(c.x, c.y)) << c.text;
  }
}

TEST(LPen, ComparesStyleWidthAndColour) {
  const LT::LPen pen(LT::GetRedColor(), 1, 0);
  EXPECT_EQ(pen, LT::LPen(LColor(0xFF, 0, 0), 1, 0));
  EXPECT_NE(pen, LT::LPen(LT::GetRedColor(), 2, 0));
  EXPECT_NE(pen, LT::LPen(LT::GetRedColor(), 1, LT::LPen::kNone));
  const LT::LPen byDefault;
  EXPECT_FALSE(byDefault.color.IsSet());
  EXPECT_EQ(byDefault.width, 1);
  EXPECT_EQ(byDefault.style, 0);
}

TEST(LBrush, CopiesShareThePatternAndSelfAssignmentKeepsIt) {
  LT::LBrush red(LT::GetRedColor());
  cairo_pattern_t* pattern = red.GetPattern();
  EXPECT_EQ(cairo_pattern_get_reference_count(pattern), 1u);
  {
    LT::LBrush copy(red);
    EXPECT_TRUE(copy.IsSameBrush(red));
    EXPECT_EQ(cairo_pattern_get_reference_count(pattern), 2u);
  }
  EXPECT_EQ(cairo_pattern_get_reference_count(pattern), 1u);
  LT::LBrush& alias = red;
  // Dropping the old pattern before taking the new one would destroy it here, as this brush holds
  // the only reference.
  red = alias;
  EXPECT_EQ(red.GetPattern(), pattern);
  EXPECT_EQ(cairo_pattern_get_reference_count(pattern), 1u);

  double r, g, b, a;
  ASSERT_EQ(cairo_pattern_get_rgba(pattern, &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_DOUBLE_EQ(a, 1.0);

  // Sameness means one shared pattern; an equal colour is not enough.
  EXPECT_FALSE(red.IsSameBrush(LT::LBrush(LT::GetRedColor())));
  const LT::LBrush& empty = LT::GetEmptyBrush();
  EXPECT_TRUE(empty.IsNoFill());
  EXPECT_FALSE(empty.GetColor().IsSet());
  LT::LBrush b2;
  EXPECT_FALSE(b2.IsNoFill());
  b2 = empty;
  EXPECT_TRUE(b2.IsNoFill());
  EXPECT_TRUE(b2.IsSameBrush(empty));
}

}  // namespace
