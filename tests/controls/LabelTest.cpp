/*
 * Checks how a label wraps, grows and draws its text, and how its value drives printing and
 * conditional formats. Place prepares an instance: it stores the wrapped text, the matching rule
 * and whether to print. get_RecordHeight then gives the height for that instance, while get_Size
 * keeps the designed one. Expected heights come from the same text measuring functions with font
 * kArial and line spacing 1.05, so they don't depend on the metrics of the installed font.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LT/draw/TextMeasure.h"
#include "LT/draw/WrapText.h"
#include "LT/text/NumberText.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/Label.h"

namespace {

using namespace zrtest;

const LT::LFont kArial(L"Arial", 11, false, false);

// Counts line breaks plus one, so an empty text is one line.
size_t LineCount(const std::wstring& text) { return std::count(text.begin(), text.end(), L'\n') + 1; }

// Takes the text from the last record, which must be the label's. The text may contain blanks
// itself, so the seven fields before it are skipped one by one (1 tag, 4 for the box, 1 flags, 1
// spacing) and the rest is kept whole. Character 31 stands for a line break in a record.
std::wstring DrawnText(const std::vector<std::wstring>& records) {
  const std::wstring& label = records.back();
  size_t at = 0;
  for (int field = 0; field < 7; ++field) at = label.find(L' ', at) + 1;  // tag, box, flags, spacing
  std::wstring text = label.substr(at);
  std::replace(text.begin(), text.end(), wchar_t{31}, L'\n');
  return text;
}

// Makes labels on a report that the fixture owns, so the report outlives each label of a test.
class Label : public testing::Test {
 protected:
  std::unique_ptr<ZControl_Label> Make(ZPropertyMap props) {
    return std::make_unique<ZControl_Label>(&report, std::move(props));
  }
  FakeControlReport report;
};

TEST_F(Label, GrowthByCanGrowMarginsAndFrame) {
  const std::wstring three = L"one\ntwo\nthree";
  const int threeLines = LT::GetTextHeight(three, kArial, 1.05);
  const int oneLine = LT::GetTextHeight(L"x", kArial, 1.05);
  std::wstring longText;
  for (int i = 0; i < 30; ++i) longText += L"word ";

  struct Case {
    const wchar_t* name;
    ZPropertyMap props;
    int height;
  };
  // The height is the larger of the design and the text's height + 4 + top + bottom: margins of 3
  // and 5 add 12 in all. An empty text doesn't grow, even with a top margin of 30 in a design of
  // 20. Without wrapping, 30 words count as one line, and without can_grow the design stays.
  const Case cases[] = {
      {L"no growth", Props({{L"size", Text(L"120;20")}, {L"label", Text(three.c_str())}}), 20},
      {L"grows to the text and 4",
       Props({{L"size", Text(L"120;20")}, {L"label", Text(three.c_str())}, {L"can_grow", Bool(true)}}),
       threeLines + 4},
      {L"and its top and bottom",
       Props({{L"size", Text(L"120;20")}, {L"label", Text(three.c_str())}, {L"can_grow", Bool(true)},
              {L"top", Int(3)}, {L"bottom", Int(5)}}),
       threeLines + 12},
      {L"a taller design stays",
       Props({{L"size", Text(L"120;200")}, {L"label", Text(three.c_str())}, {L"can_grow", Bool(true)}}), 200},
      {L"empty text", Props({{L"size", Text(L"120;20")}, {L"can_grow", Bool(true)}, {L"top", Int(30)}}), 20},
      {L"unwrapped long text is one line",
       Props({{L"size", Text(L"120;5")}, {L"label", Text(longText.c_str())}, {L"can_grow", Bool(true)},
              {L"wrap_text", Bool(false)}}),
       oneLine + 4},
      {L"wrap_text false keeps the design",
       Props({{L"size", Text(L"120;5")}, {L"label", Text(longText.c_str())}, {L"wrap_text", Bool(false)}}), 5},
  };
  for (const Case& c : cases) {
    ZPropertyMap props = c.props;
    auto label = Make(std::move(props));
    InstancePtr p = MakeInstance(*label);
    label->Place(p.get());
    EXPECT_EQ(label->get_RecordHeight(p.get()), c.height) << c.name;
    EXPECT_EQ(label->get_RecordHeight(nullptr), c.height) << c.name;  // the label's text is its own
    // The widths in the table have three digits, so position 4 is just past the semicolon:
    // "120;20" gives 20.
    const int designed = LT::ToInt(c.props.at(L"size").GetString().substr(4));
    EXPECT_EQ(label->get_Size().height, designed) << c.name << ": growth stays out of the control's size";
  }
}

TEST_F(Label, FrameSidesAndMarginsNarrowTheWrapping) {
  std::wstring text;
  for (int i = 0; i < 12; ++i) text += L"word ";
  // The height grows by the framed top and bottom sides too, inside which the text is drawn.
  auto lines = [&](ZPropertyMap props, int frameHeight = 0) {
    props[L"size"] = Text(L"150;10");
    props[L"label"] = Text(text.c_str());
    props[L"can_grow"] = Bool(true);
    auto label = Make(std::move(props));
    InstancePtr p = MakeInstance(*label);
    label->Place(p.get());
    const int height = label->get_RecordHeight(p.get());
    // The instance's own wrapped text is measured, so the height must agree with the lines that
    // will be drawn, not merely with the design.
    EXPECT_EQ(height, LT::GetTextHeight(*p->wrappedText, kArial, 1.05) + 4 + frameHeight);
    return LineCount(*p->wrappedText);
  };
  const size_t plain = lines({});
  EXPECT_EQ(plain, LineCount(LT::WrapText(text, 146, kArial)));  // 150 less the default margins 2 and 2
  // ^border 5 stands for the left and right sides, each 19 + 1 = 20 wide. They take width from the
  // text and force more lines, but add nothing to the height.
  EXPECT_LT(plain, lines({{L"^border", Int(5)}, {L"border_size", Int(19)}}));
  EXPECT_LT(plain, lines({{L"left", Int(40)}}));
  // ^border 10 is top and bottom: the line count stays as it was and the height gains 2 x 20 = 40.
  EXPECT_EQ(plain, lines({{L"^border", Int(10)}, {L"border_size", Int(19)}}, 40));  // top and bottom only
}

// The growth and the wrapping of a record live in its own instance: a later record with
// another font changes neither the control's size nor what an earlier record draws.
TEST_F(Label, EachRecordKeepsItsOwnWrappingAndHeight) {
  std::wstring text;
  for (int i = 0; i < 14; ++i) text += L"wide ";
  auto label = Make(Props({{L"size", Text(L"160;10")}, {L"label", Text(text.c_str())}, {L"can_grow", Bool(true)}}));
  // Even pages set a larger font through the record's own font text.
  InstancePtr first = MakeInstance(*label);
  label->Place(first.get());
  const int firstHeight = label->get_RecordHeight(first.get());
  const std::wstring firstText = *first->wrappedText;

  InstancePtr second = MakeInstance(*label);
  // The font text must be set before Place, which wraps the text with the font that is then in
  // force.
  second->fontText = std::make_unique<std::wstring>(L"Arial, 20, bold");
  label->Place(second.get());
  const int secondHeight = label->get_RecordHeight(second.get());
  EXPECT_GT(secondHeight, firstHeight);
  EXPECT_GT(LineCount(*second->wrappedText), LineCount(firstText));

  EXPECT_EQ(label->get_Size().height, 10);
  // Asked again after the second record, the first instance must still give its old height and
  // lines; a value kept in the control would by now be that of the larger font.
  EXPECT_EQ(label->get_RecordHeight(first.get()), firstHeight);
  EXPECT_EQ(DrawnText(DrawnRecords(*label, first.get(), LT::LRect(0, 0, 160, firstHeight))), firstText);
}

TEST_F(Label, TabsDrawAsBlanksAndTheDisplayTextWins) {
  auto label = Make(Props({{L"size", Text(L"300;20")}, {L"label", Text(L"a\tb")}}));
  InstancePtr p = MakeInstance(*label);
  label->Place(p.get());
  EXPECT_EQ(DrawnText(DrawnRecords(*label, p.get(), LT::LRect(0, 0, 300, 20))), L"a b");
  // The display text is set after Place and still wins, so it is looked up when drawing.
  p->displayText = std::make_unique<std::wstring>(L"own");
  EXPECT_EQ(DrawnText(DrawnRecords(*label, p.get(), LT::LRect(0, 0, 300, 20))), L"own");
  // Without an instance the label is prepared on the spot.
  EXPECT_EQ(DrawnText(DrawnRecords(*label, nullptr, LT::LRect(0, 0, 300, 20))), L"a b");
}

TEST_F(Label, EmptyLabelIsNotPrintedWhenAskedAndValueRulesReadTheLabel) {
  auto empty = Make(Props({{L"size", Text(L"100;20")}, {L"print_if_empty", Bool(false)}}));
  InstancePtr p = MakeInstance(*empty);
  empty->Place(p.get());
  // Place decides on printing, and print_if_empty false turns it off because the label has no
  // text.
  EXPECT_FALSE(p->print);

  auto number = Make(Props({{L"size", Text(L"100;20")}, {L"label", Text(L"42")}}));
  // The label's text "42" is compared as a number with the rule's 42. Place stores the match in
  // the instance, where get_BackColor finds the red.
  number->AddConditionalFormat(ZConditionalFormat::kEqual, 42, L"", L"", false, LT::LColor(255, 0, 0),
                               LT::LColor(0, 0, 0), false, false, false, false);
  InstancePtr q = MakeInstance(*number);
  number->Place(q.get());
  ASSERT_NE(q->rule, nullptr);
  EXPECT_EQ(number->get_BackColor(q.get()), LT::LColor(255, 0, 0));
}

}  // namespace
