#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "controls/SummaryControl.h"
#include "controls/SummaryDescriptor.h"

namespace {

using namespace zrtest;

// A summary control registered in the fake report's table, as the loader does it.
class Summary : public testing::Test {
 protected:
  ZRP_Control_Summary& Make(ZPropertyMap properties) {
    properties[L"name"] = Text(L"S1");
    if (!properties.contains(L"value")) properties[L"value"] = Text(L"=amount");
    controls.push_back(std::make_unique<ZRP_Control_Summary>(&report, std::move(properties)));
    ZRP_Control_Summary& control = *controls.back();
    if (std::unique_ptr<ZSummaryDescriptor> entry = control.CreateSummary()) {
      control.SetSummaryIndex(static_cast<int32_t>(report.summaries.size()));
      report.summaries.push_back(std::move(entry));
    }
    return control;
  }
  ZSummaryDescriptor& Entry(ZRP_Control_Summary& control) { return *report.summaries.at(control.get_SummaryIndex()); }

  // What one printed record of the control shows.
  std::wstring Shown(ZRP_Control_Summary& control, bool print = true) {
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
  const Case cases[] = {
      {Props({{L"value", Text(L"=a + b")}}), L"a + b", ZSummaryDescriptor::kSum},
      {Props({{L"value", Text(L"amount")}, {L"type", Int(2)}}), L"amount", ZSummaryDescriptor::kMaximum},
      {Props({{L"value", Text(L"amount")}, {L"type", Text(L"")}}), L"amount", ZSummaryDescriptor::kAverage},
  };
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(c.properties);
    EXPECT_EQ(control.get_Type(), 8031);
    EXPECT_EQ(Entry(control).value, c.value);
    EXPECT_EQ(Entry(control).type, c.type);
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
    uint64_t count;
    LT::LSceneProperty accumulator;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {ZSummaryDescriptor::kCount, L"0.00", 5, Int(17), L"5"},  // a count is never formatted
      {ZSummaryDescriptor::kSum, L"", 3, Int(6), L"6"},
      {ZSummaryDescriptor::kSum, L"#,##0.00", 3, Int(1234), L"1,234.00"},
      {ZSummaryDescriptor::kAverage, L"", 2, Int(3), L"1.5"},
      {ZSummaryDescriptor::kAverage, L"0.00", 2, Double(3.0), L"1.50"},
      {ZSummaryDescriptor::kAverage, L"", 0, Empty(), L""},
      {ZSummaryDescriptor::kAverage, L"0", 0, Empty(), L"0"},
      {ZSummaryDescriptor::kMaximum, L"", 4, Text(L"pear"), L"pear"},
  };
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(Props({{L"type", Int(c.type)}, {L"pattern", Text(c.pattern)}}));
    Entry(control).count = c.count;
    Entry(control).accumulator = c.accumulator;
    SCOPED_TRACE(std::to_wstring(c.type) + L" " + c.pattern);
    EXPECT_EQ(Shown(control), c.shown);
  }
}

// The average is a view of the sum: showing it does not change what is accumulated, so a
// second record (or an unprinted one) shows the same value again.
TEST_F(Summary, AverageLeavesTheAccumulatorAlone) {
  ZRP_Control_Summary& control = Make(Props({{L"type", Int(0)}}));
  ZSummaryDescriptor& entry = Entry(control);
  entry.count = 4;
  entry.accumulator = Int(10);
  EXPECT_EQ(Shown(control, false), L"2.5");
  EXPECT_EQ(Shown(control, false), L"2.5");
  EXPECT_EQ(entry.accumulator.GetType(), LT::LSceneProperty::kInt);
  EXPECT_EQ(entry.accumulator.GetInt(), 10);
  EXPECT_EQ(entry.count, 4u);
}

TEST_F(Summary, PrintedRecordStartsTheEntryAgain) {
  struct Case {
    int evaluationTime;
    bool print;
    bool reset;
  };
  const Case cases[] = {{0, true, true}, {0, false, false}, {2, true, true}, {3, true, false}};
  for (const Case& c : cases) {
    ZRP_Control_Summary& control = Make(Props({{L"evaluation_time", Int(c.evaluationTime)}}));
    Entry(control).count = 2;
    Entry(control).accumulator = Int(7);
    EXPECT_EQ(Shown(control, c.print), L"7");
    EXPECT_EQ(Entry(control).count, c.reset ? 0u : 2u) << c.evaluationTime << c.print;
    EXPECT_EQ(Entry(control).accumulator.IsEmpty(), c.reset);
  }
}

TEST_F(Summary, PropertyChangesReachTheEntry) {
  ZRP_Control_Summary& control = Make(Props({}));
  Entry(control).count = 3;
  Entry(control).accumulator = Int(9);
  const int dirty = report.dirty;
  control.SetProperty(L"type", Int(1));
  EXPECT_EQ(Entry(control).type, ZSummaryDescriptor::kCount);
  EXPECT_EQ(Shown(control, false), L"3");
  control.SetProperty(L"value", Text(L"=price"));
  EXPECT_EQ(Entry(control).value, L"price");
  control.SetProperty(L"type", Int(4));
  control.SetProperty(L"pattern", Text(L"0.0"));
  EXPECT_EQ(Shown(control, false), L"9.0");
  EXPECT_GE(report.dirty, dirty + 4);
}

}  // namespace
