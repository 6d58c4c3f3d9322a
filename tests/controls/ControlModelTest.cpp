/*
 * Exercises the life of a control against a fake report: reading properties, geometry, events, the
 * decision to print, and release of scripts. A control holds what is common to all records, while
 * an instance made by MakeInstance carries the state of one record, such as whether it was placed
 * or prints. The fake report counts compiles, runs, log lines and dirty marks, and the tests use
 * those counts to show what is cached and what is done again.
 */
#include <limits>

#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "support/FakeDC.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;

// The framework builds a new fixture for each test, so counts and log lines start afresh. Controls
// are locals of the test body and are gone before the report they point to.
class ControlModel : public testing::Test {
 protected:
  FakeControlReport report;
};

// A fallback passed to GetIntProperty serves only an absent key. max_pages is present but empty,
// so it reads as 0 and not 5, while the text "12" converts to 12.
TEST_F(ControlModel, PropertyAccessDistinguishesAbsentFromEmpty) {
  ZPropertyMap map = Props({{L"max_pages", Empty()}, {L"count", Text(L"12")}});
  TestControl control(&report, std::move(map));
  // The control takes over the caller's map; nothing stays behind in it.
  EXPECT_TRUE(map.empty());

  EXPECT_EQ(control.FindProperty(L"missing"), nullptr);
  // GetProperty returns a reference even for a missing key, so callers can read it without a null
  // test; only FindProperty tells absent from empty.
  const LT::LSceneProperty& absent = control.GetProperty(L"missing");
  EXPECT_EQ(absent.GetType(), LT::LSceneProperty::kEmpty);
  EXPECT_EQ(absent.GetString(), L"");
  EXPECT_EQ(absent.GetInt(), 0);
  ASSERT_NE(control.FindProperty(L"max_pages"), nullptr);

  EXPECT_EQ(control.GetIntProperty(L"missing", 5), 5);
  EXPECT_EQ(control.GetIntProperty(L"max_pages", 5), 0);
  EXPECT_EQ(control.GetIntProperty(L"count", 5), 12);
  EXPECT_EQ(control.get_HtmlAttributes(), L"");
  EXPECT_EQ(control.get_Link(), L"");
}

// An instance starts with the control's own colours, a height of -1 and print set, and with its
// progress flags cleared.
TEST_F(ControlModel, NewInstanceStartsFromThePropertyColours) {
  TestControl control(&report, Props({{L"back_color", Text(L"FF000000")}}));
  InstancePtr p = MakeInstance(control);
  EXPECT_EQ(p->backColor, LT::LColor(255, 0, 0));
  EXPECT_TRUE(p->backColor.IsSet());
  EXPECT_EQ(p->foreColor, LT::GetBlackColor());
  EXPECT_EQ(p->height, -1);
  EXPECT_EQ(&p->control(), &control);
  EXPECT_TRUE(p->print);
  EXPECT_FALSE(p->placed || p->prePlaceRun || p->ruleEvaluated);
  EXPECT_EQ(p->displayText, nullptr);
  // The toolkit part turns back into the whole instance.
  LT::LControlInstance* part = p.get();
  EXPECT_EQ(control.get_RecordSize(part), LT::LSize(0, 0));
  EXPECT_EQ(control.get_RecordSize(nullptr), LT::LSize(0, 0));
  // The smart pointer holds the only reference, so AddRef makes two and Release reports the one
  // that is left.
  p->AddRef();
  EXPECT_EQ(p->Release(), 1u);
}

// The expected values fit corners at 0 to 99 and 0 to 19 turned about 50, 10. At 90 degrees x
// becomes 50 + (y - 10), giving 40 to 59, and y becomes 10 - (x - 50), giving -39 to 60: a box 20
// wide and 100 high.
TEST_F(ControlModel, BoundingRectTurnsTheCornersAboutTheCentre) {
  struct Case {
    const wchar_t* position;
    const wchar_t* size;
    LT::LSceneProperty rotate;
    LT::LRect expected;
  };
  const Case cases[] = {
      {L"0;0", L"100;20", Int(90), {40, -39, 20, 100}},
      {L"0;0", L"100;20", Int(0), {0, 0, 100, 20}},
      {L"10;5", L"100;20", Empty(), {10, 5, 100, 20}},
      {L"0;0", L"100;20", Int(180), {1, 1, 100, 20}},  // the centre sits half a unit off
  };
  for (const Case& c : cases) {
    TestControl control(&report, Props({{L"position", Text(c.position)}, {L"size", Text(c.size)}, {L"rotate", c.rotate}}));
    EXPECT_EQ(control.get_BoundingRect(), c.expected) << c.position << " " << c.size;
  }
  // Extreme positions and sizes stay within int32 instead of overflowing.
  TestControl huge(&report, Props({{L"position", Text(L"2147483647;2147483647")},
                                   {L"size", Text(L"2147483647;2147483647")},
                                   {L"rotate", Int(45)}}));
  const LT::LRect r = huge.get_BoundingRect();
  EXPECT_EQ(r.width, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(huge.get_BottomEdge(), std::numeric_limits<int32_t>::max());
}

TEST_F(ControlModel, EdgesComeFromPositionAndSize) {
  TestControl control(&report, Props({{L"position", Text(L"3;40")}, {L"size", Text(L"10;25")}}));
  EXPECT_EQ(control.get_TopEdge(), 40);
  // The bottom edge is the last row covered, not the one after it: 40 + 25 - 1 = 64.
  EXPECT_EQ(control.get_BottomEdge(), 64);
}

TEST_F(ControlModel, QualifiedNameNamesANestedReport) {
  TestControl amount(&report, Props({{L"name", Text(L"Amount")}}), 8009);
  EXPECT_EQ(amount.GetQualifiedName(), L"field 'Amount'");

  FakeControlReport nested;
  // Having a root is what sets the nested report apart from a top-level one; its name then goes
  // before the control's, joined by a dot.
  nested.root = &report;
  nested.name = L"sub1";
  TestControl total(&nested, Props({{L"name", Text(L"Total")}}), 8017);
  EXPECT_EQ(total.GetQualifiedName(), L"label 'sub1.Total'");
}

// Placing may be asked for more than once for the same record. The second call must neither
// prepare again nor repeat the script, which could have side effects.
TEST_F(ControlModel, PlacePreparesOnceAndRunsPostPlaceOnce) {
  TestControl control(&report, Props({{L"post_place", Text(L"<properties><script value=\"post\"/></properties>")}}));
  InstancePtr p = MakeInstance(control);
  control.Place(p.get());
  control.Place(p.get());
  EXPECT_TRUE(p->placed);
  EXPECT_EQ(control.prepared, 1);
  EXPECT_EQ(report.script.runs[L"post"], 1);
  EXPECT_EQ(report.script.lastThis, &control);
  // Placing also settles which conditional format applies, without a separate call.
  EXPECT_TRUE(p->ruleEvaluated);
}

TEST_F(ControlModel, PrePlaceRunsOncePerInstanceAndEveryTimeWithout) {
  TestControl control(&report, Props({{L"pre_place", Text(L"<properties><lang value=\"4\"/><script value=\"pre\"/></properties>")}}));
  InstancePtr p = MakeInstance(control);
  control.RunPrePlace(p.get());
  control.RunPrePlace(p.get());
  EXPECT_TRUE(p->prePlaceRun);
  control.RunPrePlace(nullptr);
  control.RunPrePlace(nullptr);
  // Two calls with the instance count as one run because prePlaceRun remembers the first. Calls
  // without an instance have nowhere to keep that flag, so both run: 1 + 2 = 3. The compiled
  // script is shared by all of them.
  EXPECT_EQ(report.script.runs[L"pre"], 3);
  EXPECT_EQ(report.script.compiles[L"pre"], 1);
}

// The first call finds no pre_place and remembers that too. An event set afterwards is neither
// compiled nor run, so events must be in place before the first run.
TEST_F(ControlModel, EventPropertyIsReadOnce) {
  TestControl control(&report, {});
  control.RunPrePlace(nullptr);
  control.SetProperty(L"pre_place", Text(L"<properties><script value=\"late\"/></properties>"));
  control.RunPrePlace(nullptr);
  EXPECT_TRUE(report.script.compiles.empty());
  EXPECT_TRUE(report.script.runs.empty());
}

// Event text that is not a properties tree is taken as a statement for the data source and never
// reaches the script engine.
TEST_F(ControlModel, SqlEventRunsOnTheDataSourceAndNothingWithoutOne) {
  TestControl withoutSource(&report, Props({{L"post_place", Text(L"UPDATE t SET n = n + 1")}}));
  withoutSource.RunPostPlace();  // no data source: nothing happens

  // The raw pointer is kept only to look at the recorded queries; the report's smart pointer keeps
  // the source alive.
  auto* source = new RecordingSource;
  report.dataSource = fbl::smart_ptr<fbl::zsql::I_DataSource>(source);
  TestControl control(&report, Props({{L"post_place", Text(L"UPDATE t SET n = n + 1")}}));
  control.RunPostPlace();
  ASSERT_EQ(source->queries.size(), 1u);
  EXPECT_EQ(source->queries[0].text, L"UPDATE t SET n = n + 1");
  EXPECT_EQ(source->queries[0].location, 1);
  EXPECT_EQ(source->queries[0].lock, 2);
  EXPECT_EQ(source->queries[0].direction, 2);
  EXPECT_FALSE(source->queries[0].binds);
  EXPECT_TRUE(report.script.compiles.empty());
}

TEST_F(ControlModel, EventThatFailsToCompileIsLoggedOnceAndNeverRun) {
  for (const wchar_t* script : {L"syntax error here", L"undefined"}) {
    // A separate report for each script keeps the counts and log lines of the two cases apart.
    FakeControlReport r;
    TestControl control(&r, Props({{L"name", Text(L"L1")},
                                   {L"pre_place", Text((std::wstring(L"<properties><script value=\"") + script +
                                                        L"\"/></properties>").c_str())}}));
    // Three calls stand for three records: a failed compile must be remembered, or each record
    // would compile and log again.
    for (int record = 0; record < 3; ++record) control.RunPrePlace(nullptr);
    EXPECT_EQ(r.script.compiles[script], 1) << script;
    EXPECT_TRUE(r.script.runs.empty()) << script;
    EXPECT_LE(r.log.size(), 1u) << script;
  }
}

TEST_F(ControlModel, UnreadableEventTreeIsLoggedAndRunsNothing) {
  TestControl control(&report, Props({{L"name", Text(L"L1")}, {L"pre_place", Text(L"<properties><script value=")}}));
  control.RunPrePlace(nullptr);
  control.RunPrePlace(nullptr);
  ASSERT_EQ(report.log.size(), 1u);
  // Only the start of the message is compared, by a search limited to position 0, since what
  // follows is detail about the read error.
  EXPECT_EQ(report.log[0].text.rfind(L"label 'L1': 'pre_place' cannot be read: ", 0), 0u) << report.log[0].text;
  EXPECT_TRUE(report.script.compiles.empty());
}

// Phase 0 needs print to hold, and either print_if_empty or a control that isn't empty. Phase 1
// looks at print alone, so an empty control that fails phase 0 passes there. The answer is also
// stored in the instance.
TEST_F(ControlModel, EvaluatePrintByPhase) {
  struct Case {
    LT::LSceneProperty print;
    LT::LSceneProperty printIfEmpty;
    bool empty;
    int phase;
    bool expected;
  };
  const Case cases[] = {
      {Bool(true), Bool(false), true, 0, false},   // the full test: empty and not printed when empty
      {Bool(true), Bool(false), true, 1, true},    // another phase: "print" alone
      {Bool(false), Bool(true), false, 1, false},
      {Bool(true), Bool(true), true, 0, true},
      {Bool(false), Bool(true), false, 0, false},
      {Empty(), Bool(true), false, 0, false},      // "print" present but empty
  };
  for (const Case& c : cases) {
    TestControl control(&report, Props({{L"print", c.print}, {L"print_if_empty", c.printIfEmpty}}), 8017, c.empty);
    InstancePtr p = MakeInstance(control);
    EXPECT_EQ(control.EvaluatePrint(p.get(), c.phase), c.expected);
    EXPECT_EQ(p->print, c.expected);
  }
  // A cleared flag stays cleared.
  TestControl control(&report, {});
  InstancePtr p = MakeInstance(control);
  p->print = false;
  EXPECT_FALSE(control.EvaluatePrint(p.get(), 0));
}

// A result that is not a boolean counts as false, and so does a script that throws. Only the throw
// leaves a log line.
TEST_F(ControlModel, PrintIfScriptDecidesByTruthiness) {
  struct Case {
    const wchar_t* script;
    bool expected;
  };
  const Case cases[] = {{L"true", true}, {L"false", false}, {L"nobool", false}, {L"throw away", false}};
  for (const Case& c : cases) {
    TestControl control(&report, {});
    control.SetPrintIfScript(report.script.CompileScript(L"x", c.script));
    InstancePtr p = MakeInstance(control);
    EXPECT_EQ(control.EvaluatePrint(p.get(), 0), c.expected) << c.script;
    EXPECT_EQ(report.script.runs[c.script], 1);
  }
  EXPECT_EQ(report.texts(), std::vector<std::wstring>{L"Throw: throw away"});
  EXPECT_EQ(report.script.live(), 0u);  // results and the compiled scripts are released
}

TEST_F(ControlModel, PrintIfColumnIsReadPerRecordAndForgottenWhenMissing) {
  auto* cursor = new MemoryCursor;
  cursor->Column(L"Show", fbl::kTypeBoolean);
  auto yes = fbl::CreateValueBoolean();
  yes->put_Boolean(true);
  auto no = fbl::CreateValueBoolean();
  no->put_Boolean(false);
  cursor->Row({yes}).Row({no});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);

  TestControl control(&report, {});
  // The column is called "Show" and is asked for as "show", so the name is matched without regard
  // to case.
  control.SetPrintIfColumn(L"show");
  std::vector<bool> printed;
  for (uint32_t record = 1; record <= 2; ++record) {
    cursor->put_Position(record);
    // Each record needs its own instance: once print is cleared it stays cleared, and a reused one
    // could not turn back to true.
    InstancePtr p = MakeInstance(control);
    printed.push_back(control.EvaluatePrint(p.get(), 0));
  }
  EXPECT_EQ(printed, (std::vector<bool>{true, false}));

  TestControl missing(&report, {});
  missing.SetPrintIfColumn(L"Absent");
  InstancePtr first = MakeInstance(missing);
  // A missing column doesn't suppress the control and logs nothing; the control prints as if no
  // column had been set.
  EXPECT_TRUE(missing.EvaluatePrint(first.get(), 0));
  // Forgotten for good: a later cursor that has a column of that name is not asked.
  auto* later = new MemoryCursor;
  later->Column(L"Absent", fbl::kTypeBoolean).Row({no});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(later);
  InstancePtr second = MakeInstance(missing);
  EXPECT_TRUE(missing.EvaluatePrint(second.get(), 0));
  EXPECT_TRUE(report.log.empty());
}

// Each getter is called before its property is set, so that there is a cached value to go stale.
// Setting label or back_color drops that value, but left goes on answering 5 although the property
// now holds 9. Of the four keys set here, only label marks the report dirty.
TEST_F(ControlModel, SetPropertyResetsOnlyTheCachesItNames) {
  TestControl control(&report, Props({{L"label", Text(L"old")}, {L"left", Int(5)}, {L"back_color", Text(L"FF000000")}}));
  EXPECT_EQ(control.get_Label(), L"old");
  EXPECT_EQ(control.get_Left(), 5);
  EXPECT_EQ(control.get_BackColorProperty(), LT::LColor(255, 0, 0));

  control.SetProperty(L"label", Text(L"new"));
  EXPECT_EQ(control.get_Label(), L"new");
  EXPECT_EQ(report.dirty, 1);

  control.SetProperty(L"left", Int(9));
  EXPECT_EQ(control.get_Left(), 5);
  EXPECT_EQ(control.GetProperty(L"left").GetInt(), 9);
  EXPECT_EQ(report.dirty, 1);

  control.SetProperty(L"back_color", Text(L"00FF0000"));
  EXPECT_EQ(control.get_BackColorProperty(), LT::LColor(0, 255, 0));
  EXPECT_EQ(report.dirty, 1);

  control.SetProperty(L"added", Double(2.5));
  EXPECT_EQ(control.GetProperty(L"added").GetType(), LT::LSceneProperty::kDouble);
  EXPECT_EQ(report.dirty, 1);
}

// The base class has no drawing of its own. It returns no problem text, so the error in the log is
// the only sign that a kind lacks its rendering.
TEST_F(ControlModel, BaseDrawLogsAndDrawsNothing) {
  TestControl control(&report, {});
  FakeDC dc;
  EXPECT_EQ(control.Draw(dc, LT::LRect(0, 0, 10, 10), nullptr), L"");
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_EQ(report.texts(), std::vector<std::wstring>{L"Not implemented rendering for control"});
  EXPECT_EQ(report.log[0].level, fbl::zsql::I_ReportLink::kLogError);
}

TEST_F(ControlModel, DestroyingAControlReleasesWhatItCompiled) {
  {
    TestControl control(&report, Props({{L"pre_place", Text(L"<properties><script value=\"pre\"/></properties>")},
                                        {L"post_place", Text(L"<properties><script value=\"post\"/></properties>")}}));
    control.SetPrintIfScript(report.script.CompileScript(L"x", L"true"));
    control.AddConditionalFormat(0, 0, L"", L"rule", false, LT::LColor(), LT::LColor(), false, false, false, false);
    InstancePtr p = MakeInstance(control);
    control.RunPrePlace(p.get());
    control.Place(p.get());
    // The four are the print-if script, the rule's script and the two events. The control owns
    // them all, including the one compiled by the test and handed over.
    EXPECT_EQ(report.script.live(), 4u);
  }
  // The inner block ends the control while the report still lives, so the script engine can be
  // asked what remains. The instance was declared after the control and therefore goes first.
  EXPECT_EQ(report.script.live(), 0u);
}

}  // namespace
