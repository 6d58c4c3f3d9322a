/*
 * Connects ZRP_Control_Summary controls with their ZSummaryDescriptor entries in a fake report's
 * table and checks what a printed record shows. A test makes a control, adds values to its entry's
 * total, then places an instance and reads its text. Control and entry are tied by an index into
 * the table, and later property changes have to reach the entry through it. Placing comes after
 * the values are added, because it fixes the text and may start the total again.
 */
#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "controls/SummaryControl.h"
#include "controls/SummaryDescriptor.h"

namespace {

using namespace zrtest;

// A summary control registered in the fake report's table, as the loader does it.
class Summary : public testing::Test {
 protected:
  // An absent value becomes "=amount", but an explicitly empty one is left alone, so the case
  // without an entry can still be built. The reference returned stays good as more controls are
  // made, because the vector moves only the pointers.
  ZRP_Control_Summary& Make(ZPropertyMap properties) {
    properties[L"name"] = Text(L"S1");
    if (!properties.contains(L"value")) properties[L"value"] = Text(L"=amount");
    controls.push_back(std::make_unique<ZRP_Control_Summary>(&report, std::move(properties)));
    ZRP_Control_Summary& control = *controls.back();
    if (std::unique_ptr<ZSummaryDescriptor> entry = control.CreateSummary()) {
      // The index is the table's size before the entry is appended, so it must be set before the
      // push_back. CreateSummary may return null, and then the control keeps its index of -1.
      control.SetSummaryIndex(static_cast<int32_t>(report.summaries.size()));
      report.summaries.push_back(std::move(entry));
    }
    return control;
  }
  // Only for controls that have an entry: for an index of -1, at() throws instead of reading
  // outside the table.
  ZSummaryDescriptor& Entry(ZRP_Control_Summary& control) { return *report.summaries.at(control.get_SummaryIndex()); }

  // What one printed record of the control shows.
  std::wstring Shown(ZRP_Control_Summary& control, bool print = true) {
    // The print flag is set before Place because Place consults it when deciding whether the total
    // starts again. The text is read afterwards and still shows the total from before such a
    // restart.
    InstancePtr p = MakeInstance(control);
    p->print = print;
    control.Place(p.get());
    return control.GetText(p.get());
  }

  FakeControlReport report;
  std::vector<std::unique_ptr<ZRP_Control_Summary>> controls;
};

TEST_F(Summary, DescriptorFromProperties) {
  struct Case {
    ZPropertyMap properties;
    const wchar_t* value;
    int32_t type;
  };
  // A leading "=" is dropped from the value, and a value without one is taken as it is. A missing
  // type means a sum, while an empty text as the type gives an average, so the two must not be
  // treated alike.
  const Case cases[] = {
      {Props({{L"value", Text(L"=a + b")}}), L"a + b", ZSummaryTotal::kSum},
      {Props({{L"value", Text(L"amount")}, {L"type", Int(2)}}), L"amount", ZSummaryTotal::kMaximum},
      {Props({{L"value", Text(L"amount")}, {L"type", Text(L"")}}), L"amount", ZSummaryTotal::kAverage},
  };
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(c.properties);
    EXPECT_EQ(control.get_Type(), 8031);
    EXPECT_EQ(Entry(control).value, c.value);
    EXPECT_EQ(Entry(control).total.GetType(), c.type);
    EXPECT_EQ(Entry(control).control, &control);
  }
  // Without a value there is no entry, and nothing to show.
  ZRP_Control_Summary& none = Make(Props({{L"value", Text(L"")}}));
  EXPECT_EQ(none.get_SummaryIndex(), -1);
  EXPECT_EQ(Shown(none), L"");
}

TEST_F(Summary, TextOfEachAggregate) {
  struct Case {
    int32_t type;
    const wchar_t* pattern;
    std::vector<LT::LSceneProperty> values;
    const wchar_t* shown;
  };
  // Without a pattern an average of no values is empty, yet the pattern "0" turns it into "0". The
  // long decimal sum has 19 digits, more than a double can hold, so formatting by way of a double
  // would change its last digits.
  const Case cases[] = {
      {ZSummaryTotal::kCount, L"0.00", {Int(1), Int(2), Int(3), Int(4), Int(7)}, L"5"},  // a count is never formatted
      {ZSummaryTotal::kSum, L"", {Int(1), Int(2), Int(3)}, L"6"},
      {ZSummaryTotal::kSum, L"#,##0.00", {Int(1000), Int(200), Int(34)}, L"1,234.00"},
      // An exact decimal total keeps every digit under a pattern.
      {ZSummaryTotal::kSum, L"#,##0.00", {Text(L"12345678901234567.89"), Text(L"0.01")}, L"12,345,678,901,234,567.90"},
      {ZSummaryTotal::kAverage, L"", {Int(1), Int(2)}, L"1.5"},
      {ZSummaryTotal::kAverage, L"0.00", {Double(1.0), Double(2.0)}, L"1.50"},
      {ZSummaryTotal::kAverage, L"", {}, L""},
      {ZSummaryTotal::kAverage, L"0", {}, L"0"},
      {ZSummaryTotal::kMaximum, L"", {Text(L"apple"), Text(L"pear"), Text(L"fig")}, L"pear"},
  };
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(Props({{L"type", Int(c.type)}, {L"pattern", Text(c.pattern)}}));
    for (const LT::LSceneProperty& value : c.values) Entry(control).total.Add(value);
    SCOPED_TRACE(std::to_wstring(c.type) + L" " + c.pattern);
    EXPECT_EQ(Shown(control), c.shown);
  }
}

// Value rules compare the total, not its formatted text: "1,234,567" is more than 1000.
TEST_F(Summary, ValueRulesCompareTheTotalNotItsFormattedText) {
  for (const wchar_t* pattern : {L"", L"#,##0", L"#,##0.00 \u00A4"}) {
    SCOPED_TRACE(pattern);
    ZRP_Control_Summary& control = Make(Props({{L"pattern", Text(pattern)}}));
    control.AddConditionalFormat(ZConditionalFormat::kGreater, 1000, L"", L"", false, LT::LColor(255, 0, 0),
                                 LT::LColor(255, 0, 0), false, false, false, false);
    // This rule catches a comparison with the text: read as a number, "1,234,567" would stop at
    // the comma and give 1, which is less than 2. The total, 1234000 + 567 = 1234567, matches only
    // the first rule.
    control.AddConditionalFormat(ZConditionalFormat::kLess, 2, L"", L"", false, LT::LColor(0, 0, 255),
                                 LT::LColor(0, 0, 255), false, false, false, false);
    Entry(control).total.Add(Int(1234000));
    Entry(control).total.Add(Int(567));
    InstancePtr p = MakeInstance(control);
    control.Place(p.get());
    // The address is compared, so it has to be that very rule. It is taken after both rules were
    // added, since adding one may move those stored before it.
    EXPECT_EQ(control.EvaluateConditionalFormat(p.get()), &control.get_Rules()[0]) << control.GetText(p.get());
  }
}

// The average is a view of the sum: showing it does not change what is accumulated, so a
// second record (or an unprinted one) shows the same value again.
TEST_F(Summary, AverageLeavesTheAccumulatorAlone) {
  ZRP_Control_Summary& control = Make(Props({{L"type", Int(0)}}));
  ZSummaryTotal& total = Entry(control).total;
  for (const int value : {1, 2, 3, 4}) total.Add(Int(value));
  // (1 + 2 + 3 + 4) / 4 = 2.5. Passing false keeps the record unprinted, so the total is not
  // started again between the two calls.
  EXPECT_EQ(Shown(control, false), L"2.5");
  EXPECT_EQ(Shown(control, false), L"2.5");
  // Changing the type keeps the values already added, so the sum of 10 can still be read after the
  // average.
  total.SetType(ZSummaryTotal::kSum);
  EXPECT_EQ(total.Result().GetType(), LT::LSceneProperty::kInt);
  EXPECT_EQ(total.Result().GetInt(), 10);
  EXPECT_EQ(total.Count(), 4u);
}

TEST_F(Summary, PrintedRecordStartsTheEntryAgain) {
  struct Case {
    int evaluationTime;
    bool print;
    bool reset;
  };
  // Times 0 and 2 start the total again once a record is printed; time 3 does not, and neither
  // does an unprinted record at time 0. Each case shows 7, so the text is taken before any
  // restart.
  const Case cases[] = {{0, true, true}, {0, false, false}, {2, true, true}, {3, true, false}};
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(Props({{L"evaluation_time", Int(c.evaluationTime)}}));
    Entry(control).total.Add(Int(3));
    Entry(control).total.Add(Int(4));
    EXPECT_EQ(Shown(control, c.print), L"7");
    EXPECT_EQ(Entry(control).total.Count(), c.reset ? 0u : 2u) << c.evaluationTime << c.print;
    EXPECT_EQ(Entry(control).total.Result().IsEmpty(), c.reset);
  }
}

TEST_F(Summary, PropertyChangesReachTheEntry) {
  ZRP_Control_Summary& control = Make(Props({}));
  for (const int value : {2, 3, 4}) Entry(control).total.Add(Int(value));
  const int dirty = report.dirty;
  // The new type applies to values added earlier: the three values count as 3 here, and the later
  // change to type 4 gives their sum, 9, without adding them again.
  control.SetProperty(L"type", Int(1));
  EXPECT_EQ(Entry(control).total.GetType(), ZSummaryTotal::kCount);
  EXPECT_EQ(Shown(control, false), L"3");
  control.SetProperty(L"value", Text(L"=price"));
  EXPECT_EQ(Entry(control).value, L"price");
  control.SetProperty(L"type", Int(4));
  control.SetProperty(L"pattern", Text(L"0.0"));
  EXPECT_EQ(Shown(control, false), L"9.0");
  // Each of the four SetProperty calls must mark the report at least once; more marks are allowed.
  EXPECT_GE(report.dirty, dirty + 4);
}

}  // namespace
