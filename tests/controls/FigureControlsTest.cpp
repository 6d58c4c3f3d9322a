/*
 * Checks what the line, rectangle, circle and shape controls draw for given properties. The first
 * three go through DrawnRecords, and the text records of their brushes, pens and figures are
 * compared whole with an expected list. The shape is drawn as a picture, so its tests read single
 * pixels of a real bitmap or look at the one image record. Throughout, a border is border_size + 1
 * wide, so border_size 2 gives a band or pen of 3. A colour is recorded with two more digits after
 * its six, so 00FF00 appears as 00FF0000.
 */
#include <gtest/gtest.h>

#include "LT/draw/LCairoDC.h"
#include "controls/Circle.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/Line.h"
#include "controls/Rect.h"
#include "controls/Shape.h"

namespace {

using namespace zrtest;
using Lines = std::vector<std::wstring>;

// A rule that holds on every odd page and paints the record red.
void AddRedRule(ZControl& control) {
  control.AddConditionalFormat(ZConditionalFormat::kOddPage, 0, L"", L"", false, LT::LColor(255, 0, 0),
                               LT::LColor(0, 0, 0), false, false, false, false);
}

// The side across the line gives way to the thickness, border_size + 1, and the designed value is
// lost: with border_size 2, 100;10 becomes 100 by 3, or 3 by 10 when the orientation is not zero.
// An empty orientation text counts as horizontal and the text "-1" as vertical. Without
// border_size the line is 1 thick.
TEST(Line, ThicknessReplacesTheCrossSide) {
  struct Case {
    ZPropertyMap props;
    LT::LSize size;
  };
  const Case cases[] = {
      {Props({{L"size", Text(L"100;10")}, {L"border_size", Int(2)}}), {100, 3}},
      {Props({{L"size", Text(L"100;10")}, {L"border_size", Int(2)}, {L"orientation", Int(1)}}), {3, 10}},
      {Props({{L"size", Text(L"100;10")}, {L"border_size", Int(2)}, {L"orientation", Text(L"")}}), {100, 3}},
      {Props({{L"size", Text(L"100;10")}, {L"orientation", Int(0)}}), {100, 1}},
      {Props({{L"size", Text(L"100;10")}, {L"border_size", Int(4)}, {L"orientation", Text(L"-1")}}), {5, 10}},
  };
  FakeControlReport report;
  for (const Case& c : cases) {
    ZPropertyMap props = c.props;
    ZControl_Line line(&report, std::move(props));
    EXPECT_EQ(line.get_Size(), c.size);
    EXPECT_EQ(line.get_RecordSize(nullptr), c.size);
    // No position is set, so the top is 0 and the bottom edge is the last row covered: a height of
    // 3 ends at row 2.
    EXPECT_EQ(line.get_BottomEdge(), c.size.height - 1);
  }
}

TEST(Line, SolidBandOrStyledLine) {
  struct Case {
    int orientation, style;
    Lines records;
  };
  // Style 0 fills the line's box as a band, while styles 2 and 3 draw a pen line along its first
  // row or column. The end point is inclusive: 5 + 100 - 1 = 104 across, 6 + 10 - 1 = 15 down.
  const Case cases[] = {
      {0, 0, {L"brush 0 00FF0000", L"frect 5 6 100 3"}},
      {1, 0, {L"brush 0 00FF0000", L"frect 5 6 3 10"}},
      {0, 2, {L"pen 2 00FF0000 3", L"line 5 6 104 6"}},
      {1, 3, {L"pen 3 00FF0000 3", L"line 5 6 5 15"}},
  };
  FakeControlReport report;
  for (const Case& c : cases) {
    ZControl_Line line(&report, Props({{L"size", Text(L"100;10")}, {L"border_size", Int(2)},
                                       {L"border_color", Text(L"00FF00")}, {L"orientation", Int(c.orientation)},
                                       {L"border_style", Int(c.style)}}));
    EXPECT_EQ(DrawnRecords(line, nullptr, LT::LRect(5, 6, line.get_Size().width, line.get_Size().height)), c.records)
        << c.orientation << " " << c.style;
  }
}

TEST(Rect, FillAndOutline) {
  const ZPropertyMap colours = Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"FFFF00")},
                                      {L"border_color", Text(L"0000FF")}, {L"border_size", Int(1)}});
  struct Case {
    const wchar_t* name;
    ZPropertyMap extra;
    Lines records;
  };
  // border_size 1 makes the border 2 wide. A solid border insets the fill by 2 on each side, from
  // 10 20 100 30 to 12 22 96 26. The left and right bands take the full height and the other two
  // fit between them, so no corner is painted twice. A dashed border keeps the whole fill, which
  // then shows through its gaps.
  const Case cases[] = {
      {L"solid bands around an inset fill", {},
       {L"brush 0 FFFF0000", L"frect 12 22 96 26", L"brush 0 0000FF00", L"frect 10 20 2 30", L"frect 12 20 96 2",
        L"frect 108 20 2 30", L"frect 12 48 96 2"}},
      {L"rounded: inset fill, solid outline of width b", Props({{L"border_radius", Int(6)}}),
       {L"brush 0 FFFF0000", L"frrect 12 22 96 26 6", L"pen 0 0000FF00 2", L"rrect 10 20 100 30 6"}},
      {L"dashed: whole fill", Props({{L"border_style", Int(1)}}),
       {L"brush 0 FFFF0000", L"frect 10 20 100 30", L"pen 1 0000FF00 2", L"rect 10 20 100 30"}},
      {L"no border", Props({{L"draw_border", Bool(false)}, {L"border_radius", Int(6)}}),
       {L"brush 0 FFFF0000", L"frrect 10 20 100 30 6"}},
      {L"transparent", Props({{L"transparent", Bool(true)}, {L"draw_border", Bool(false)}}),
       {L"brush 1", L"frect 10 20 100 30"}},
  };
  FakeControlReport report;
  for (const Case& c : cases) {
    ZPropertyMap props = colours;
    // Assignment lets a case override the shared properties; an insert would keep transparent at
    // false and spoil the last case.
    for (const auto& [name, value] : c.extra) props[name] = value;
    ZControl_Rect rect(&report, std::move(props));
    AddRedRule(rect);  // the rectangle keeps its own colours
    InstancePtr p = MakeInstance(rect);
    // The rule gets its chance in Place, so the instance must be placed first; otherwise unchanged
    // colours would prove nothing.
    rect.Place(p.get());
    EXPECT_EQ(DrawnRecords(rect, p.get(), LT::LRect(10, 20, 100, 30)), c.records) << c.name;
  }
}

TEST(Circle, FillThenOutline) {
  FakeControlReport report;
  // Neither ^border 0 nor left 10 has an effect on a circle: the outline is still drawn, and it
  // fills the given box without an inset. border_size 3 gives the pen of 4.
  ZControl_Circle circle(&report, Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"FFFF00")},
                                         {L"border_style", Int(3)}, {L"border_size", Int(3)}, {L"^border", Int(0)},
                                         {L"left", Int(10)}}));
  AddRedRule(circle);
  InstancePtr p = MakeInstance(circle);
  circle.Place(p.get());
  EXPECT_EQ(DrawnRecords(circle, p.get(), LT::LRect(1, 2, 30, 40)),
            (Lines{L"brush 0 FFFF0000", L"fellipse 1 2 30 40", L"pen 3 00000000 4", L"ellipse 1 2 30 40"}));

  // With no back_color the fill is white, and draw_border false drops the ellipse record.
  ZControl_Circle noBorder(&report, Props({{L"transparent", Bool(false)}, {L"draw_border", Bool(false)}}));
  EXPECT_EQ(DrawnRecords(noBorder, nullptr, LT::LRect(1, 2, 30, 40)),
            (Lines{L"brush 0 FFFFFF00", L"fellipse 1 2 30 40"}));
  // With no properties the circle is transparent, so no fill is recorded, just a black outline 1
  // wide.
  ZControl_Circle outline(&report, {});
  EXPECT_EQ(DrawnRecords(outline, nullptr, LT::LRect(1, 2, 30, 40)),
            (Lines{L"pen 0 00000000 1", L"ellipse 1 2 30 40"}));
}

// Renders a shape to a bitmap that outlives the control, so that a test can read its pixels. The
// box starts at (10, 10), which is why the pixel positions below are written as 10 plus an offset
// inside it.
class ShapePixels : public testing::Test {
 protected:
  // Draws the shape at (10, 10) in a 60 x 40 box on white.
  std::unique_ptr<LT::LCairoDC> Draw(ZPropertyMap props) {
    auto dc = std::make_unique<LT::LCairoDC>(80, 60);
    dc->SetBrush(LT::LBrush(LT::GetWhiteColor()));
    dc->FillRect(0, 0, 80, 60);
    ZControl_Shape shape(&report, std::move(props));
    // An empty result means that the drawing reported no problem.
    EXPECT_EQ(shape.Draw(*dc, LT::LRect(10, 10, 60, 40), nullptr), L"");
    return dc;
  }
  FakeControlReport report;
};

TEST_F(ShapePixels, DefaultArrowInTheBackColourWithABorderOutline) {
  auto dc = Draw(Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"FF0000")},
                        {L"border_color", Text(L"0000FF")}}));
  // The five points in and around the box tell a right-pointing arrow from a plain rectangle: the
  // middle of the left side and the corner beside the tip must stay white.
  EXPECT_EQ(Pixel(*dc, 10 + 30, 10 + 20), 0xFFFF0000u);   // the body
  EXPECT_EQ(Pixel(*dc, 10 + 53, 10 + 20), 0xFFFF0000u);   // near the tip
  EXPECT_EQ(Pixel(*dc, 10 + 5, 10 + 20), 0xFFFFFFFFu);    // the notch on the left
  EXPECT_EQ(Pixel(*dc, 10 + 55, 10 + 4), 0xFFFFFFFFu);    // beside the tip
  EXPECT_EQ(Pixel(*dc, 10 + 20, 10 + 0), 0xFF0000FFu);    // the outline along the top
  EXPECT_EQ(Pixel(*dc, 5, 5), 0xFFFFFFFFu);               // outside the control
}

TEST_F(ShapePixels, TransparentShapeIsOnlyOutlinedAndDashesFollowTheStyle) {
  auto dc = Draw(Props({{L"border_style", Int(3)}, {L"border_size", Int(1)}}));
  EXPECT_EQ(Pixel(*dc, 40, 30), 0xFFFFFFFFu);
  // Dots of 2, gaps of 6 along the top edge.
  std::string top;
  // Samples 24 pixels, three periods of 2 + 6, as a string, so that a failure shows the whole
  // pattern.
  for (int x = 13; x < 37; ++x) top += Pixel(*dc, x, 10) == 0xFFFFFFFFu ? '.' : '#';
  EXPECT_EQ(top, "......##......##......##");
}

TEST_F(ShapePixels, TextBeyondAsciiReachesTheRendererWhole) {
  // Cut to its low byte, U+0122 would be a quote that ends the attribute and breaks the document.
  auto dc = Draw(Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"00FF00")},
                        {L"value", Text(L"<svg viewBox=\"0 0 2 2\"/><rect width=\"2\" height=\"2\" id=\"\u0122x\"/>")}}));
  // The rect covers the 2 by 2 view box, so the centre of the control is green if the markup was
  // parsed to its end.
  EXPECT_EQ(Pixel(*dc, 40, 30), 0xFF00FF00u);
}

TEST(Shape, DrawnAsOnePictureAtThePosition) {
  FakeControlReport report;
  ZControl_Shape shape(&report, {});
  const Lines records = DrawnRecords(shape, nullptr, LT::LRect(7, 8, 30, 20));
  ASSERT_EQ(Tags(records), Lines{L"image"});
  EXPECT_EQ(records[0].substr(0, 10), L"image 7 8 ");
  // A box without width leaves no record at all, not even an empty image.
  EXPECT_TRUE(DrawnRecords(shape, nullptr, LT::LRect(7, 8, 0, 20)).empty());
}

TEST(Shape, HugeShapeIsRasteredSmallerAndScaledUp) {
  FakeControlReport report;
  ZControl_Shape shape(&report, Props({{L"transparent", Bool(false)}}));
  PictureSizeDC dc;
  // 4096 / 20000 = 0.2048, so the picture is 4096 by 4096, exactly 2^24 pixels. The context is
  // first scaled by 1 / 0.2048 = 4.882812, the position becomes 100 * 0.2048 = 20.48, recorded as
  // 20, and the last scale undoes the first.
  shape.Draw(dc, LT::LRect(100, 100, 20000, 20000), nullptr);
  // 2^24 pixels at most: a factor of 0.2048.
  EXPECT_EQ(Records(dc.Script), (Lines{L"scale 4.882812 4.882812", L"image 20 20 4096x4096", L"scale 0.2048 0.2048"}));
}

}  // namespace
