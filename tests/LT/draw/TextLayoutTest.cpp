/*
 * Checks text layout from the bottom up: splitting into lines, measuring them, and placing them in
 * a label's box. Expected positions are computed from the font's measured line height, so they
 * hold whichever font is installed. The label tests draw on a fake context that records its calls
 * and gives each character a width of 7 units, which makes the horizontal positions exact. In the
 * flags 1, 2 and 4 mean left, centre and right, while 16 and 32 mean middle and bottom.
 */
#include <gtest/gtest.h>

#include "LT/draw/FontMetrics.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LabelText.h"
#include "LT/draw/TextLines.h"
#include "LT/draw/TextMeasure.h"
#include "support/FakeDC.h"

namespace {

const LT::LFont kArial(L"Arial", 12, false, false);

int32_t LineHeight(const LT::LFont& font) {
  int32_t h = 0, leading = 0;
  LT::GetFontMetrics(font, h, leading);
  return h;
}

TEST(TextLines, BreaksAtCrLfAndCrLfOnce) {
  using V = std::vector<std::wstring>;
  // Empty text is still one line, and a break at the end opens another empty one.
  EXPECT_EQ(LT::SplitLines(L""), V{L""});
  EXPECT_EQ(LT::SplitLines(L"a\n"), (V{L"a", L""}));
  EXPECT_EQ(LT::SplitLines(L"a\r\nb\rc\n\nd"), (V{L"a", L"b", L"c", L"", L"d"}));
  // One less than the five lines above, since breaks separate lines.
  EXPECT_EQ(LT::CountLineBreaks(L"a\r\nb\rc\n\nd"), 4u);
  // The first CR stands alone and the second pairs with the line feed, hence 2 and not 3.
  EXPECT_EQ(LT::CountLineBreaks(L"\r\r\n"), 2u);
}

TEST(TextMeasure, HeightsFollowTheLineHeightOfTheFont) {
  const int32_t h = LineHeight(kArial);
  ASSERT_GT(h, 10);
  const auto spaced = static_cast<int32_t>(h * 1.05);
  EXPECT_EQ(LT::MeasureMultilineText(L"a\nb\nc", kArial, 1.05).height, h + 2 * spaced);
  // The two functions round differently: one truncates each step, the other the sum. With h = 14
  // the first gives 14 + 2 * 14 = 42, the second 14 + 29 = 43.
  EXPECT_EQ(LT::GetTextHeight(L"a\nb\nc", kArial, 1.05), h + static_cast<int32_t>(2 * h * 1.05));
  EXPECT_EQ(LT::MeasureMultilineText(L"a\n", kArial, 1.0).height, 2 * h);
  EXPECT_EQ(LT::GetTextHeight(L"", kArial, 1.05), h);
  // Empty text has no size here, although GetTextHeight grants it one line.
  EXPECT_EQ(LT::MeasureMultilineText(L"", kArial, 1.05), LT::LSize());

  const LT::LSize wide = LT::MeasureMultilineText(L"i\nWWWW\r\nii", kArial, 1.0);
  EXPECT_EQ(wide.width, LT::MeasureText(L"WWWW", kArial).width);

  LT::LFont underlined(L"Arial", 24, false, false);
  underlined.underline = true;
  LT::LFont plain24 = underlined;
  plain24.underline = false;
  // An underline adds to the text's height but not to the font's line height: 2 units at size 24,
  // 1 at size 8.
  EXPECT_EQ(LT::MeasureMultilineText(L"x", underlined, 1.0).height, LineHeight(underlined) + 2);
  EXPECT_EQ(LineHeight(underlined), LineHeight(plain24));
  LT::LFont small(L"Arial", 8, false, false);
  small.underline = true;
  EXPECT_EQ(LT::MeasureMultilineText(L"x", small, 1.0).height, LineHeight(small) + 1);
}

TEST(FontMetrics, AFontWithoutFamilyNeverTakesThePreviousFontsMetrics) {
  // Measure a big font first: the shared measuring context then holds it.
  const LT::LFont big(L"DejaVu Sans", 72, true, false);
  const int32_t bigHeight = LineHeight(big);
  LT::LFont noFamily(L"", 33, true, true);
  // A context that has held no other font shows what the default font measures.
  LT::LCairoDC fresh(1, 1);
  int32_t expected = 0, leading = 0;
  fresh.GetFontMetrics(expected, leading, &noFamily);  // cairo's default font
  EXPECT_EQ(LineHeight(noFamily), expected);
  EXPECT_NE(LineHeight(noFamily), bigHeight);
  EXPECT_EQ(LineHeight(LT::LFont()), expected);
  // Going back to the big font must give its old height, so the fonts measured in between left
  // nothing behind either.
  EXPECT_EQ(LineHeight(big), bigHeight);
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc.SetFont(kArial);
    lh = LineHeight(kArial);
  }
  zrtest::FakeDC dc;  // 7 units per character
  int32_t lh = 0;
};

TEST_F(LabelTest, EmptyTextDrawsNothingAndFits) {
  // The box is far smaller than a line, yet empty text counts as fitting.
  EXPECT_TRUE(LT::DrawLabelText(dc, L"", LT::LRect(0, 0, 1, 1), 2 | 16, 1.0));
  EXPECT_TRUE(dc.calls.empty());
}

TEST_F(LabelTest, AlignsEachLineAndTheBlock) {
  const LT::LRect box(10, 20, 100, 100);
  // Two lines, 4 and 2 characters: 28 and 14 wide; block 2 lh high at spacing 1.
  EXPECT_TRUE(LT::DrawLabelText(dc, L"abcd\nab", box, 2 | 16, 1.0));
  // The 1 rounds an odd remainder up; here the remainder is even, so it has no effect.
  const int32_t top = 20 + (100 - 2 * lh + 1) / 2;
  // The clip is one unit wider than the box. The lines are 28 and 14 wide, which leaves (100 - 28)
  // / 2 = 36 and (100 - 14) / 2 = 43 to their left.
  EXPECT_EQ(dc.calls, (std::vector<std::string>{
                          "Clip 10 20 101 100",
                          "DrawText abcd " + std::to_string(10 + 36) + " " + std::to_string(top),
                          "DrawText ab " + std::to_string(10 + 43) + " " + std::to_string(top + lh),
                          "Unclip",
                      }));
  dc.calls.clear();
  EXPECT_TRUE(LT::DrawLabelText(dc, L"ab", box, 4 | 32, 1.0));
  // Right and bottom: 100 - 14 = 86 across, and one line height above the lower edge.
  EXPECT_EQ(dc.calls[1], "DrawText ab " + std::to_string(10 + 86) + " " + std::to_string(20 + 100 - lh));
  dc.calls.clear();
  EXPECT_TRUE(LT::DrawLabelText(dc, L"ab", box, 0, 1.0));  // neither bit: left, top
  EXPECT_EQ(dc.calls[1], "DrawText ab 10 20");
}

TEST_F(LabelTest, ReportsWhatDoesNotFitAndStopsBelowTheBox) {
  EXPECT_FALSE(LT::DrawLabelText(dc, L"abcdefgh", LT::LRect(0, 0, 55, 100), 1, 1.0));  // 56 wide
  EXPECT_TRUE(LT::DrawLabelText(dc, L"abcdefgh", LT::LRect(0, 0, 56, 100), 1, 1.0));
  dc.calls.clear();
  // Lines are drawn while their top is inside the box.
  EXPECT_FALSE(LT::DrawLabelText(dc, L"1\n2\n3\n4\n5", LT::LRect(0, 0, 50, lh), 1, 1.0));
  EXPECT_EQ(dc.calls.size(), 4u);  // clip, line 1, line 2 at exactly lh, unclip
  EXPECT_EQ(dc.calls.back(), "Unclip");
}

TEST_F(LabelTest, SpacingAndUnderlineChangeTheBlockHeight) {
  LT::LFont underlined = kArial;
  underlined.underline = true;
  dc.SetFont(underlined);
  const int32_t step = static_cast<int32_t>(lh * 1.5);
  // The first line, one spaced step and 1 for the underline at this size: the smallest height that
  // fits, as the next two checks show.
  const int32_t block = lh + step + 1;
  EXPECT_TRUE(LT::DrawLabelText(dc, L"a\nb", LT::LRect(0, 0, 50, block), 32, 1.5));
  EXPECT_FALSE(LT::DrawLabelText(dc, L"a\nb", LT::LRect(0, 0, 50, block - 1), 32, 1.5));
  // These entries come from the first of the two calls. The block fills its box exactly, so bottom
  // alignment puts it at 0.
  EXPECT_EQ(dc.calls[1], "DrawText a 0 0");
  EXPECT_EQ(dc.calls[2], "DrawText b 0 " + std::to_string(step));
}

// A context that aligns centred lines itself gets them handed over.
class LineWriterDC : public zrtest::FakeDC, public LT::I_LLabelLines {
 public:
  // Gets the box's left edge and width instead of a computed x. Copying the wide characters one by
  // one is enough for the ASCII used here.
  void DrawLabelLine(const std::wstring& line, int32_t x, int32_t width, int32_t y, uint32_t flags) override {
    calls.push_back("Line " + std::string(line.begin(), line.end()) + " " + std::to_string(x) + " " +
                    std::to_string(width) + " " + std::to_string(y) + " " + std::to_string(flags));
  }
};

TEST(LabelText, HandsCentredLinesToAContextThatAlignsThemItself) {
  LineWriterDC dc;
  dc.SetFont(kArial);
  LT::DrawLabelText(dc, L"ab\ncd", LT::LRect(5, 6, 70, 80), 2, 1.0);
  EXPECT_EQ(dc.calls[1], "Line ab 5 70 6 2");
  EXPECT_EQ(dc.calls[2], "Line cd 5 70 " + std::to_string(6 + LineHeight(kArial)) + " 2");
  dc.calls.clear();
  // Left-aligned text on the same context still goes through DrawText, since its x needs no line
  // width.
  LT::DrawLabelText(dc, L"ab", LT::LRect(5, 6, 70, 80), 1, 1.0);
  EXPECT_EQ(dc.calls[1], "DrawText ab 5 6");
}

TEST(LabelText, DrawsOnTheCairoContext) {
  LT::LCairoDC dc(200, 60);
  dc.SetFont(kArial);
  EXPECT_TRUE(dc.DrawLabel(L"Total\n42", LT::LRect(0, 0, 200, 60), 4 | 16, 1.05f));
  EXPECT_FALSE(dc.DrawLabel(L"A much longer text than fits", LT::LRect(0, 0, 20, 60), 1, 1.05f));
  // A cairo context keeps its first error, so one look at the end covers both labels.
  EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
