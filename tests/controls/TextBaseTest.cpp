/*
 * Uses two small subclasses of ZControl_TextBase to check the link and attribute text, the height
 * of a record and the wrapping of drawn text. One subclass computes its text per record and stores
 * it in the instance, the other supplies it only when drawing. In the drawing tests an instance is
 * placed, measured and then drawn, and the wrapped text kept in the instance must be what the
 * drawing shows. Growing text depends on that order, because an instance that is not placed
 * reports its designed height.
 */
#include <gtest/gtest.h>

#include "LT/draw/TextMeasure.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/TextBase.h"

namespace {

using namespace zrtest;

// Shows its label; counts how often the text is computed.
class LabelText final : public ZControl_TextBase {
 public:
  using ZControl_TextBase::ZControl_TextBase;
  int get_Type() const override { return 8017; }
  const std::wstring& EvaluateText(ZControlInstance* p) override {
    // Calls are counted even when the text is already stored, so a count of 0 means that nobody
    // asked for the text at all.
    ++evaluations;
    if (!p->displayText) p->displayText = std::make_unique<std::wstring>(get_Label());
    return *p->displayText;
  }
  int evaluations = 0;
};

// A text computed when the page is drawn, as a page total is.
class DrawTimeText final : public ZControl_TextBase {
 public:
  using ZControl_TextBase::ZControl_TextBase;
  int get_Type() const override { return 8008; }
  // Returning false marks the text as not available per record, which sends this class down the
  // draw-time path in the wrapping test.
  bool IsEvaluatedPerRecord() override { return false; }
  const std::wstring& GetText(ZControlInstance*) override { return get_Label(); }
  const std::wstring& EvaluateText(ZControlInstance*) override { return get_Label(); }
};

// The text of the last label record, line feeds restored.
std::wstring DrawnLabel(const std::vector<std::wstring>& records) {
  // The label must be the last record. Its text follows seven fields, as in "label 10 20 200 100
  // 18 1.05 None", and may itself contain spaces, so the loop skips exactly seven and takes the
  // whole remainder.
  const std::wstring& label = records.back();
  size_t at = 0;
  for (int field = 0; field < 7; ++field) at = label.find(L' ', at) + 1;
  std::wstring text = label.substr(at);
  for (wchar_t& c : text) c = c == wchar_t{31} ? L'\n' : c;
  return text;
}

TEST(WebBase, AttributeTextFromIdAndAttributes) {
  struct Case {
    const wchar_t* id;
    const wchar_t* attributes;
    const wchar_t* expected;
  };
  // The id is quoted and the attributes are passed on as written; the space between them appears
  // only when both are present.
  const Case cases[] = {{L"", L"", L""},
                        {L"x1", L"", L"id=\"x1\""},
                        {L"", L"class=a", L"class=a"},
                        {L"x1", L"class=a", L"id=\"x1\" class=a"}};
  FakeControlReport report;
  for (const Case& c : cases) {
    LabelText control(&report, Props({{L"id", Text(c.id)}, {L"attributes", Text(c.attributes)}}));
    EXPECT_EQ(control.get_HtmlAttributes(), c.expected);
  }
  LabelText control(&report, {});
  // Property names are case-sensitive: "Id" changes nothing and does not mark the report, and
  // setting "id" then marks it exactly once.
  control.SetProperty(L"Id", Text(L"nope"));
  EXPECT_EQ(control.get_HtmlAttributes(), L"");
  EXPECT_EQ(report.dirty, 0);
  control.SetProperty(L"id", Text(L"z"));
  EXPECT_EQ(control.get_HtmlAttributes(), L"id=\"z\"");
  EXPECT_EQ(report.dirty, 1);
}

TEST(WebBase, LinkMacrosAreExpandedWhenAsked) {
  FakeControlReport report;
  LabelText none(&report, {});
  EXPECT_EQ(none.get_Link(), L"");
  LabelText control(&report, Props({{L"link", Text(L"p$(page).html")}}));
  // The page is set after the control was made, so the macro must be expanded when the link is
  // read and not when it is stored.
  report.page = 4;
  EXPECT_EQ(control.get_Link(), L"p4.html");
  control.SetProperty(L"link", Text(L"#top"));
  EXPECT_EQ(control.get_Link(), L"#top");
  EXPECT_EQ(report.dirty, 1);
}

class TextHeight : public testing::Test {
 protected:
  // Sets the placed flag by hand instead of calling Place, so the height can be asked for in both
  // states. Each call uses a new instance and cannot reuse an earlier measurement.
  int Height(LabelText& control, bool placed = true) {
    InstancePtr p = MakeInstance(control);
    p->placed = placed;
    return control.get_RecordHeight(p.get());
  }
  FakeControlReport report;
};

TEST_F(TextHeight, GrowingTextAddsItsMarginsToTheLargerHeight) {
  const ZPropertyMap base = Props({{L"size", Text(L"120;100")}, {L"can_grow", Bool(true)}, {L"top", Int(3)},
                                   {L"bottom", Int(4)}});
  auto make = [&](const wchar_t* label) {
    ZPropertyMap props = base;
    props[L"label"] = Text(label);
    return std::make_unique<LabelText>(&report, std::move(props));
  };
  // Short and empty texts need less than the designed 100, so that height wins and the margins 3 +
  // 4 are added to it: 107.
  EXPECT_EQ(Height(*make(L"short")), 107);
  EXPECT_EQ(Height(*make(L"")), 107);
  EXPECT_EQ(Height(*make(L"short"), false), 100);  // not placed yet: the designed height

  std::wstring longText;
  for (int i = 0; i < 60; ++i) longText += L"word ";
  auto tall = make(longText.c_str());
  InstancePtr p = MakeInstance(*tall);
  p->placed = true;
  const int height = tall->get_RecordHeight(p.get());
  // The measurement has to leave its wrapped text in the instance; the assertion also guards the
  // dereference below.
  ASSERT_NE(p->wrappedText, nullptr);
  const int lineHeight = LT::GetTextHeight(L"x", tall->get_Font(p.get()), tall->get_LinesInterval());
  EXPECT_GT(height, 100 + lineHeight);
  // The text is measured again with the same font and interval. The 7 is the two margins, and a
  // further 4 is part of the grown height.
  EXPECT_EQ(height, LT::GetTextHeight(*p->wrappedText, tall->get_Font(p.get()), 1.05) + 4 + 7);
  EXPECT_EQ(tall->get_RecordHeight(p.get()), height);  // computed once per record
}

TEST_F(TextHeight, WithoutGrowthTheDesignedHeightIsKeptForEveryRecord) {
  LabelText control(&report, Props({{L"size", Text(L"120;30")}, {L"label", Text(L"text")}}));
  EXPECT_EQ(Height(control), 30);
  // The counter is cleared so that only the next call is counted: a control that cannot grow must
  // answer without computing its text.
  control.evaluations = 0;
  EXPECT_EQ(Height(control), 30);
  EXPECT_EQ(control.evaluations, 0);
  // The designed height needs no record, so a null instance is accepted here.
  EXPECT_EQ(control.get_RecordHeight(nullptr), 30);
}

TEST_F(TextHeight, PrepareMeasuresAndTellsEmptiness) {
  // No label is given, so the text is empty, and print_if_empty set to false makes Place clear the
  // print flag while the height is still filled in.
  LabelText control(&report, Props({{L"size", Text(L"120;30")}, {L"print_if_empty", Bool(false)}}));
  InstancePtr p = MakeInstance(control);
  control.Place(p.get());
  EXPECT_EQ(p->height, 30);
  EXPECT_FALSE(p->print);  // an empty text is not printed
  EXPECT_EQ(control.GetText(p.get()), L"");
}

// Thick left and right frame sides: the drawn lines must be wrapped as narrowly as the
// measured ones, or they would not fit the text rectangle inside the frame.
TEST(TextDraw, WrapsAtTheWidthItMeasured) {
  std::wstring text;
  for (int i = 0; i < 20; ++i) text += L"word ";
  // Twenty words cannot fit on one line of 160, and the thick frame narrows the line further.
  // Wrapping at the full width would therefore break lines in other places than wrapping inside
  // the frame.
  const ZPropertyMap props = Props({{L"size", Text(L"160;10")}, {L"label", Text(text.c_str())}, {L"can_grow", Bool(true)},
                                    {L"^border", Int(5)}, {L"border_size", Int(14)}});
  FakeControlReport report;
  LabelText perRecord(&report, ZPropertyMap(props));
  InstancePtr p = MakeInstance(perRecord);
  perRecord.Place(p.get());
  const int height = perRecord.get_RecordHeight(p.get());
  std::wstring problem;
  // The box gets the measured height, so an empty problem text means that the drawing reported no
  // trouble in the space that was measured for it.
  const auto records = DrawnRecords(perRecord, p.get(), LT::LRect(0, 0, 160, height), &problem);
  EXPECT_EQ(DrawnLabel(records), *p->wrappedText);
  EXPECT_EQ(problem, L"");

  DrawTimeText atDraw(&report, ZPropertyMap(props));
  InstancePtr q = MakeInstance(atDraw);
  atDraw.Place(q.get());
  // Both classes have the same properties and text, so they must reach the same height although
  // this one supplies its text late.
  EXPECT_EQ(atDraw.get_RecordHeight(q.get()), height);
  const auto drawn = DrawnRecords(atDraw, q.get(), LT::LRect(0, 0, 160, height), &problem);
  EXPECT_EQ(DrawnLabel(drawn), *q->wrappedText);
  EXPECT_EQ(problem, L"");
}

TEST(TextDraw, NoWidthOrNoWrappingDrawsTheTextAsItIs) {
  FakeControlReport report;
  const std::wstring text = L"a long text that would wrap somewhere";
  // A width of 4 leaves no usable line to wrap in, so the text is drawn unbroken instead of being
  // split into single letters or dropped.
  LabelText narrow(&report, Props({{L"size", Text(L"4;10")}, {L"label", Text(text.c_str())}}));
  InstancePtr p = MakeInstance(narrow);
  narrow.Place(p.get());
  EXPECT_EQ(DrawnLabel(DrawnRecords(narrow, p.get(), LT::LRect(0, 0, 4, 10))), text);
  // Here 60 would be wide enough to wrap in, so only wrap_text keeps the text on one line.
  LabelText unwrapped(&report, Props({{L"size", Text(L"60;10")}, {L"label", Text(text.c_str())},
                                      {L"wrap_text", Bool(false)}}));
  InstancePtr q = MakeInstance(unwrapped);
  unwrapped.Place(q.get());
  EXPECT_EQ(DrawnLabel(DrawnRecords(unwrapped, q.get(), LT::LRect(0, 0, 60, 10))), text);
}

}  // namespace
