/*
 * Checks how a control chooses among its conditional format rules: by page number, by display text
 * compared with a number, by a boolean column or by a script. Tests add rules through AddRule, and
 * Chosen evaluates them for a new instance and gives the index of the first rule that holds. The
 * choice is kept in the instance, while looked-up columns and compiled scripts are kept in the
 * control's rules. Tests therefore tell a new record for the same control apart from a new
 * control.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;

const LT::LColor kBack(10, 20, 30);
const LT::LColor kFore(40, 50, 60);

// A rule with kind 0 takes its condition from column or script; the other kinds use the page or
// compare with number. Every rule gets the same two colours, so a test can recognize them in the
// result.
void AddRule(ZControl& control, int kind, double number = 0, const wchar_t* column = L"", const wchar_t* script = L"",
             bool bold = false) {
  control.AddConditionalFormat(kind, number, column, script, false, kBack, kFore, bold, false, false, false);
}

class ConditionalFormat : public testing::Test {
 protected:
  // Which rule holds for a fresh record of the control; -1 for none.
  int Chosen(ZControl& control, const wchar_t* display = nullptr) {
    // A new instance stands for a new record, so no earlier choice is reused. The rule returned
    // must also be the one stored in the instance. It points into the control's rule list, so
    // subtracting the start of the list gives its index.
    InstancePtr p = MakeInstance(control);
    if (display) p->displayText = std::make_unique<std::wstring>(display);
    const ZConditionalFormat* rule = control.EvaluateConditionalFormat(p.get());
    EXPECT_TRUE(p->ruleEvaluated);
    EXPECT_EQ(p->rule, rule);
    return rule ? static_cast<int>(rule - control.get_Rules().data()) : -1;
  }

  FakeControlReport report;
};

TEST_F(ConditionalFormat, PageRulesByPageNumber) {
  struct Case {
    int page;
    bool even;
    bool odd;
  };
  // Page 0 counts as even. Page -1 is neither, as in C++ -1 % 2 is -1 and not 1, while -2 is even.
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, false}, {3, false, true},
                        {4, true, false}, {-1, false, false}, {-2, true, false}};
  TestControl even(&report, {});
  AddRule(even, ZConditionalFormat::kEvenPage);
  TestControl odd(&report, {});
  AddRule(odd, ZConditionalFormat::kOddPage);
  for (const Case& c : cases) {
    report.page = c.page;
    EXPECT_EQ(Chosen(even) == 0, c.even) << c.page;
    EXPECT_EQ(Chosen(odd) == 0, c.odd) << c.page;
  }
}

TEST_F(ConditionalFormat, ValueRulesCompareTheDisplayTextAsANumber) {
  struct Case {
    const wchar_t* display;  // null: no display text
    bool less, equal, greater;
  };
  // The threshold is 100. An empty or missing text fulfils no rule, but "abc" counts as less than
  // 100. "nan" fulfils none because comparisons with NaN are false, and "100,0" still equals 100.
  const Case cases[] = {
      {L"99.5", true, false, false}, {L"100", false, true, false},  {L"100.0", false, true, false},
      {L"100,0", false, true, false}, {L"100.01", false, false, true}, {L"nan", false, false, false},
      {L"", false, false, false},     {nullptr, false, false, false},  {L"abc", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display ? c.display : L"(none)");
    // Kinds 3, 4 and 5 are less, equal and greater, in the order of the table's columns.
    for (auto [kind, expected] : {std::pair{3, c.less}, {4, c.equal}, {5, c.greater}}) {
      TestControl control(&report, {});
      AddRule(control, kind, 100.0);
      EXPECT_EQ(Chosen(control, c.display) == 0, expected) << "kind " << kind;
    }
  }
  // A NaN threshold never holds, nor does a kind outside the table.
  for (int kind : {3, 4, 5}) {
    TestControl control(&report, {});
    AddRule(control, kind, std::nan(""));
    EXPECT_EQ(Chosen(control, L"1"), -1);
  }
  for (int kind : {9, -1, 6}) {
    TestControl control(&report, {});
    AddRule(control, kind, 1.0);
    EXPECT_EQ(Chosen(control, L"1"), -1) << kind;
  }
}

TEST_F(ConditionalFormat, NoRulesChooseNothing) {
  TestControl control(&report, {});
  EXPECT_EQ(Chosen(control), -1);
  // With no rules a null instance is accepted.
  EXPECT_EQ(control.EvaluateConditionalFormat(nullptr), nullptr);
}

// Kind 0 without a column or script has nothing to test, so it is dropped when added. The three
// others stay in the order they were added.
TEST_F(ConditionalFormat, RulesWithoutAConditionAreNotAdded) {
  TestControl control(&report, {});
  AddRule(control, 0);
  EXPECT_TRUE(control.get_Rules().empty());
  AddRule(control, 1);
  AddRule(control, 0, 0, L"col");
  AddRule(control, 0, 0, L"", L"true");
  ASSERT_EQ(control.get_Rules().size(), 3u);
  // Columns are looked up and scripts compiled only at the first evaluation, so adding a rule
  // leaves the index at -1 and the compiled script unset.
  EXPECT_EQ(control.get_Rules()[0].columnIndex, -1);
  EXPECT_TRUE(control.get_Rules()[2].compiledScript.IsUninitialized());
  EXPECT_EQ(control.get_Rules()[0].backColor, kBack);
}

// Two records are evaluated. The scripts up to the match run twice but compile once, and the third
// isn't even compiled.
TEST_F(ConditionalFormat, FirstRuleThatHoldsWinsAndLaterRulesAreNotRun) {
  TestControl control(&report, {});
  AddRule(control, 0, 0, L"", L"false");
  AddRule(control, 0, 0, L"", L"true");
  AddRule(control, 0, 0, L"", L"second");
  EXPECT_EQ(Chosen(control), 1);
  EXPECT_EQ(Chosen(control), 1);
  EXPECT_EQ(report.script.runs[L"false"], 2);
  EXPECT_EQ(report.script.runs[L"true"], 2);
  EXPECT_EQ(report.script.runs.count(L"second"), 0u);
  EXPECT_EQ(report.script.compiles.count(L"second"), 0u);
  EXPECT_EQ(report.script.compiles[L"true"], 1);  // compiled once, kept
  EXPECT_EQ(report.script.lastThis, &control);
}

TEST_F(ConditionalFormat, ChoiceIsMadeOncePerRecord) {
  TestControl control(&report, {});
  AddRule(control, ZConditionalFormat::kEvenPage);
  InstancePtr p = MakeInstance(control);
  report.page = 2;
  EXPECT_NE(control.EvaluateConditionalFormat(p.get()), nullptr);
  // Page 3 wouldn't fulfil the rule, but the same instance keeps the choice made on page 2, so one
  // record can't change its format halfway.
  report.page = 3;
  EXPECT_NE(control.EvaluateConditionalFormat(p.get()), nullptr);
  EXPECT_EQ(control.get_BackColor(p.get()), kBack);
}

TEST_F(ConditionalFormat, ScriptThatDoesNotCompileIsDroppedAfterOneMessage) {
  for (const wchar_t* script : {L"syntax error", L"undefined"}) {
    // A report for each script keeps the compile counts and the log apart.
    FakeControlReport r;
    TestControl control(&r, Props({{L"name", Text(L"L1")}}));
    AddRule(control, 0, 0, L"", script);
    AddRule(control, ZConditionalFormat::kOddPage);
    // The failed rule is passed over and the odd page rule holds, as the report starts on an odd
    // page.
    for (int record = 0; record < 3; ++record) EXPECT_EQ(Chosen(control), 1);
    EXPECT_EQ(r.script.compiles[script], 1);
    EXPECT_TRUE(r.script.runs.empty());
    // Clearing the text is what stops a second compile and a second message for later records.
    EXPECT_TRUE(control.get_Rules()[0].script.empty());
    EXPECT_LE(r.log.size(), 1u);
  }
}

// A script that throws is logged for each record, while a result that isn't a boolean is passed
// over silently. Neither stops the evaluation.
TEST_F(ConditionalFormat, ScriptThatThrowsOrGivesNoBooleanDoesNotHold) {
  TestControl control(&report, {});
  AddRule(control, 0, 0, L"", L"throw x");
  AddRule(control, 0, 0, L"", L"nobool");
  EXPECT_EQ(Chosen(control), -1);
  EXPECT_EQ(Chosen(control), -1);
  EXPECT_EQ(report.script.runs[L"throw x"], 2);  // it compiled, so each record runs it
  EXPECT_EQ(report.texts(), (std::vector<std::wstring>{L"Throw: throw x", L"Throw: throw x"}));
}

// A script that would hold is passed over when the report has scripts switched off, and the next
// rule is tried.
TEST_F(ConditionalFormat, WithoutScriptsNoScriptRuleHolds) {
  report.scriptsEnabled = false;
  TestControl control(&report, {});
  AddRule(control, 0, 0, L"", L"true");
  AddRule(control, ZConditionalFormat::kOddPage);
  EXPECT_EQ(Chosen(control), 1);
}

class ColumnRules : public ConditionalFormat {
 protected:
  fbl::smart_ptr<fbl::I_Value> Boolean(bool b) {
    auto v = fbl::CreateValueBoolean();
    v->put_Boolean(b);
    return v;
  }
};

TEST_F(ColumnRules, ComputedColumnIsReadForEachRecord) {
  auto* cursor = new MemoryCursor;
  cursor->Column(L"Other", fbl::kTypeLong).Column(L"InternalReportField1", fbl::kTypeBoolean);
  cursor->Row({LongValue(1), Boolean(true)}).Row({LongValue(2), Boolean(false)}).Row({LongValue(3), nullptr});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
  TestControl control(&report, {});
  // The name differs from the column's in case and must still be found, at index 1.
  AddRule(control, 0, 0, L"internalreportfield1");
  std::vector<int> chosen;
  // Positions start at 1. The index is found once, but the value is read anew: true holds, false
  // and null don't.
  for (uint32_t record = 1; record <= 3; ++record) {
    cursor->put_Position(record);
    chosen.push_back(Chosen(control));
  }
  EXPECT_EQ(chosen, (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(control.get_Rules()[0].columnIndex, 1);
}

// A name that isn't found is cleared, so later records skip the lookup. This happens without a
// message, and the rules after it are still tried.
TEST_F(ColumnRules, MissingColumnNeverHoldsAndLaterRulesStillDo) {
  auto* cursor = new MemoryCursor;
  cursor->Column(L"A", fbl::kTypeBoolean).Row({Boolean(true)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
  TestControl control(&report, {});
  AddRule(control, 0, 0, L"Missing");
  AddRule(control, ZConditionalFormat::kOddPage);
  EXPECT_EQ(Chosen(control), 1);
  EXPECT_TRUE(control.get_Rules()[0].columnName.empty());
  EXPECT_EQ(Chosen(control), 1);

  report.cursor = nullptr;  // without a cursor the column is forgotten too
  TestControl noCursor(&report, {});
  AddRule(noCursor, 0, 0, L"A");
  EXPECT_EQ(Chosen(noCursor), -1);
  EXPECT_TRUE(noCursor.get_Rules()[0].columnName.empty());
  EXPECT_TRUE(report.log.empty());
}

// The column index is remembered, so a new cursor needs ResetFieldBinding. Here C moves from index
// 0 to 1; with the old index the rule would read D, which is true, and wrongly hold.
TEST_F(ColumnRules, ResetFieldBindingLooksTheColumnUpInTheNextCursor) {
  auto* first = new MemoryCursor;
  first->Column(L"C", fbl::kTypeBoolean).Column(L"D", fbl::kTypeBoolean).Row({Boolean(true), Boolean(false)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(first);
  TestControl control(&report, {});
  AddRule(control, 0, 0, L"C");
  EXPECT_EQ(Chosen(control), 0);

  auto* second = new MemoryCursor;
  second->Column(L"D", fbl::kTypeBoolean).Column(L"C", fbl::kTypeBoolean).Row({Boolean(true), Boolean(false)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(second);
  control.ResetFieldBinding();
  EXPECT_EQ(Chosen(control), -1);
  EXPECT_EQ(control.get_Rules()[0].columnIndex, 1);
}

// One bold rule is enough, whether or not it holds for a record. A rule that changes only colours
// leaves the font constant.
TEST_F(ConditionalFormat, BoldOrItalicRulesMakeTheFontDependOnTheRecord) {
  TestControl control(&report, {});
  AddRule(control, 1);
  EXPECT_TRUE(control.IsFontConstant());
  AddRule(control, 1, 0, L"", L"", true);
  EXPECT_FALSE(control.IsFontConstant());
}

// The rule is chosen even when the instance isn't going to be printed.
TEST_F(ConditionalFormat, PrepareChoosesTheRuleAfterThePrintDecision) {
  TestControl control(&report, Props({{L"print", Bool(false)}}));
  AddRule(control, ZConditionalFormat::kOddPage);
  InstancePtr p = MakeInstance(control);
  control.PrepareInstance(p.get());
  EXPECT_FALSE(p->print);
  EXPECT_TRUE(p->ruleEvaluated);
  EXPECT_EQ(p->rule, &control.get_Rules()[0]);
}

}  // namespace
