/*
 * Draws controls onto a recording device and compares the recorded calls with literal lists; two
 * tests also draw on a Cairo device. Frame and Framed build the controls for most frame cases, and
 * the ControlText fixture does so for text. Drawing text paints the frame first, so its records
 * begin with the background.
 */
#include <gtest/gtest.h>

#include "LT/draw/LCairoDC.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlFrame.h"
#include "controls/ControlTestSupport.h"

namespace {

using namespace zrtest;

// Covers columns 10 to 109 and rows 20 to 49, so a right edge one unit wide falls at x 109 and a
// bottom edge at y 49.
const LT::LRect kRect(10, 20, 100, 30);

std::vector<std::wstring> Frame(ZPropertyMap props) {
  FakeControlReport report;
  TestControl control(&report, std::move(props));
  LT::LRecordDC dc;
  DrawControlFrame(control, dc, kRect, nullptr);
  return Records(dc.Script);
}

// The sides in border add up: 1 left, 2 top, 4 right, 8 bottom, so 5 means left and right. Yellow
// background and blue border let a record show which of the two it paints.
ZPropertyMap Framed(int border, int style, int size) {
  return Props({{L"^border", Int(border)}, {L"border_style", Int(style)}, {L"border_size", Int(size)},
                {L"transparent", Bool(false)}, {L"back_color", Text(L"FFFF00")}, {L"border_color", Text(L"0000FF")}});
}

// Thickness is border_size plus one. Style 0 with size 2 gives bands 3 wide, so the background
// shrinks from 100 by 30 to 94 by 24 and starts at 13, 23. Style 1 with size 1 gives a pen 2 wide,
// which moves the right line in to 108 and the bottom line to 48.
TEST(ControlFrame, SidesAsBandsOrLines) {
  struct Case {
    int border, style, size;
    std::vector<std::wstring> records;
  };
  const Case cases[] = {
      // Style 0: the background is inset by the bands; the vertical bands take the corners.
      {5, 0, 0, {L"brush 0 FFFF0000", L"frect 11 20 98 30", L"brush 0 0000FF00", L"frect 10 20 1 30",
                 L"frect 109 20 1 30"}},
      {15, 0, 2, {L"brush 0 FFFF0000", L"frect 13 23 94 24", L"brush 0 0000FF00", L"frect 10 20 3 30",
                  L"frect 107 20 3 30", L"frect 13 20 94 3", L"frect 13 47 94 3"}},
      {2, 0, 0, {L"brush 0 FFFF0000", L"frect 10 21 100 29", L"brush 0 0000FF00", L"frect 10 20 100 1"}},
      // Other styles: lines over a full background.
      {5, 2, 0, {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 2 0000FF00 1", L"line 10 20 10 49",
                 L"line 109 20 109 49"}},
      {15, 1, 1, {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 1 0000FF00 2", L"line 10 20 10 48",
                  L"line 108 20 108 48", L"line 10 20 106 20", L"line 12 48 106 48"}},
      {11, 3, 0, {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 3 0000FF00 1", L"line 10 20 10 49",
                  L"line 10 20 109 20", L"line 11 49 109 49"}},
      {14, 3, 0, {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 3 0000FF00 1", L"line 109 20 109 49",
                  L"line 10 20 109 20", L"line 10 49 109 49"}},
      {10, 4, 0, {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 4 0000FF00 1", L"line 10 20 110 20",
                  L"line 10 49 109 49"}},
      // No side: the background alone.
      {0, 0, 3, {L"brush 0 FFFF0000", L"frect 10 20 100 30"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame(Framed(c.border, c.style, c.size)), c.records) << c.border << " " << c.style << " " << c.size;
  }
}

TEST(ControlFrame, TransparentByDefault) {
  EXPECT_EQ(Frame({}), (std::vector<std::wstring>{L"brush 1", L"frect 10 20 100 30"}));

  // On pixels the no-fill brush leaves the page as it was.
  FakeControlReport report;
  // Names a back colour but leaves out transparent, so red would show at the tested pixel if the
  // default were opaque.
  TestControl control(&report, Props({{L"back_color", Text(L"FF0000")}}));
  LT::LCairoDC dc(40, 20);
  dc.SetBrush(LT::LBrush(LT::LColor(0, 255, 0)));
  dc.FillRect(0, 0, 40, 20);
  DrawControlFrame(control, dc, LT::LRect(5, 5, 30, 10), nullptr);
  EXPECT_EQ(Pixel(dc, 20, 10), 0xFF00FF00u);
}

TEST(ControlFrame, ConditionalBackColourAndTransparency) {
  FakeControlReport report;
  TestControl control(&report, Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"FFFFFF")}}));
  // The rule's red must replace the property's white. The page is never set here, so the test
  // relies on the fake report starting on an odd one.
  control.AddConditionalFormat(ZConditionalFormat::kOddPage, 0, L"", L"", false, LT::LColor(255, 0, 0),
                               LT::LColor(0, 0, 0), false, false, false, false);
  InstancePtr p = MakeInstance(control);
  LT::LRecordDC dc;
  DrawControlFrame(control, dc, kRect, p.get());
  EXPECT_EQ(Records(dc.Script)[0], L"brush 0 FF000000");
}

class ControlText : public testing::Test {
 protected:
  std::vector<std::wstring> Draw(ZPropertyMap props, const std::wstring& text, const LT::LRect& rect,
                                 std::wstring& problem) {
    TestControl control(&report, std::move(props));
    LT::LRecordDC dc;
    // An empty answer means the text fitted; the records show what was drawn in either case.
    problem = DrawControlText(control, dc, rect, text, nullptr);
    return Records(dc.Script);
  }
  FakeControlReport report;
};

TEST_F(ControlText, InsideFrameAndMarginsInTheRecordsFontAndColour) {
  std::wstring problem;
  const auto records = Draw(Props({{L"^border", Int(5)}, {L"border_style", Int(2)}, {L"left", Int(3)},
                                   {L"right", Int(4)}, {L"top", Int(1)}, {L"bottom", Int(2)},
                                   {L"fore_color", Text(L"112233")}, {L"align_horizontal", Int(1)}}),
                            L"Hi", kRect, problem);
  EXPECT_EQ(problem, L"");
  ASSERT_EQ(records.size(), 8u);
  // The dashed frame leaves the background whole but still narrows the text.
  EXPECT_EQ(records[1], L"frect 10 20 100 30");
  EXPECT_EQ(records[5], L"textcolor 11223300");
  EXPECT_EQ(records[6].substr(0, 5), L"font ");
  // x is 10 + 1 for the left side + 3 margin, y is 20 + 1 margin since there is no top side. Width
  // is 100 - 2 - 3 - 4 = 91, height 30 - 1 - 2 = 27. Then come the alignment, 18, and the default
  // line interval.
  EXPECT_EQ(records[7], L"label 14 21 91 27 18 1.05 Hi");
}

TEST_F(ControlText, TooBigTextIsReportedNotRefused) {
  std::wstring problem;
  const auto records = Draw({}, L"a text far too long for its box", LT::LRect(0, 0, 30, 10), problem);
  EXPECT_EQ(problem, L"text too big");
  EXPECT_EQ(Tags(records).back(), L"label");

  LT::LCairoDC cairo(200, 50);
  TestControl control(&report, {});
  EXPECT_EQ(DrawControlText(control, cairo, LT::LRect(0, 0, 30, 10), L"a text far too long", nullptr),
            L"text too big");
  EXPECT_EQ(DrawControlText(control, cairo, LT::LRect(0, 0, 200, 50), L"fits", nullptr), L"");
}

// With values at the int32 limit, sums such as x + width or border_size + 1 leave the range if
// computed plainly. Only getting through the drawing is checked, not the coordinates.
TEST(ControlFrame, HugeGeometryStaysInRange) {
  FakeControlReport report;
  TestControl control(&report, Props({{L"^border", Int(15)}, {L"border_size", Int(2147483647)},
                                      {L"left", Int(-2147483647)}}));
  LT::LRecordDC dc;
  DrawControlText(control, dc, LT::LRect(2147483647, 2147483647, 2147483647, 2147483647), L"x", nullptr);
  EXPECT_FALSE(dc.Script.empty());
}

}  // namespace
