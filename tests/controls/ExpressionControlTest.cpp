/*
 * Checks how an expression control reads its label and turns it into text for a record. A label is
 * sorted into macro text, script or query, split into tokens where it is macro text, and then
 * evaluated for an instance when that is placed or, with a page total, when it is drawn. The
 * fixture's fake report supplies the cursor, page numbers, date and script engine, and collects
 * the log messages the tests compare. Placing has to come before reading the text, and scripts and
 * computed column names are set by the tests themselves, since building the control does neither.
 */
#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "controls/ExpressionControl.h"
#include "LT/text/Utf8.h"
#include "data/ValueFormat.h"
#include "platform/shared/DateValue.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;
using Form = ZControl_Expression::LabelForm;

// Reduces tokens to their kind numbers so that a whole label can be compared in one go. In the
// table below, literal text gives 20, so "Total: $F(Amount)" becomes 20 followed by 8.
std::vector<int32_t> Kinds(const std::vector<ZPropertyField>& tokens) {
  std::vector<int32_t> kinds;
  for (const ZPropertyField& t : tokens) kinds.push_back(t.kind);
  return kinds;
}

class Expression : public testing::Test {
 protected:
  Expression() {
    // The raw pointer is there to add rows and move the position; it holds no reference itself.
    // The reference sits in report.cursor, so a test that replaced that one could leave this
    // pointer dangling.
    cursor = new MemoryCursor;
    cursor->Column(L"Amount", fbl::kTypeDouble).Column(L"Note", fbl::kTypeString);
    cursor->Row({DoubleValue(1500), TextValue(L"x\ty")});
    // Positions count from 1, so this selects the first row.
    cursor->put_Position(1);
    report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
  }

  std::unique_ptr<ZControl_Expression> Make(const wchar_t* label, ZPropertyMap extra = {}) {
    // Set after the caller's properties are in the map, so the label argument wins over a "label"
    // entry in extra.
    extra[L"label"] = Text(label);
    extra[L"name"] = Text(L"E1");
    return std::make_unique<ZControl_Expression>(&report, std::move(extra));
  }

  // The text a record shows once prepared and drawn.
  std::wstring Shown(ZControl_Expression& control) {
    InstancePtr p = MakeInstance(control);
    control.Place(p.get());
    // The text is returned by value because the instance, which holds the prepared texts, is
    // released when this function ends.
    return control.GetText(p.get());
  }

  FakeControlReport report;
  MemoryCursor* cursor;
};

TEST_F(Expression, LabelParseTable) {
  struct Case {
    const wchar_t* label;
    Form form;
    std::vector<int32_t> kinds;
    bool perRecord;
    bool fieldText;
    const wchar_t* fieldName;
    bool empty;
  };
  // The query labels count as field text although their field name is still empty: their value
  // comes from a column whose name is supplied later. A lone $F token also counts as field text,
  // but literal text beside it turns the label into an ordinary macro text without a field name.
  const Case cases[] = {
      {L"", Form::kMacroText, {}, true, false, L"", true},
      {L"{JS}return 42", Form::kScriptLabel, {}, true, false, L"", true},
      {L"{SQL}a + b", Form::kQueryLabel, {}, true, true, L"", true},
      {L"=a + b", Form::kQueryLabel, {}, true, true, L"", true},
      {L"{js}x", Form::kMacroText, {20}, true, false, L"", false},  // prefixes match in their letter case only
      {L"plain", Form::kMacroText, {20}, true, false, L"", false},
      {L"$F(Amount)", Form::kMacroText, {8}, true, true, L"Amount", false},
      {L"Total: $F(Amount)", Form::kMacroText, {20, 8}, true, false, L"", false},
      {L"$(date)", Form::kMacroText, {4}, true, false, L"", true},  // no generation date: an empty text
      {L"Page $(page) of $(pagetotal)", Form::kMacroText, {20, 13, 20, 14}, false, false, L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto control = Make(c.label);
    EXPECT_EQ(ZControl_Expression::ClassifyLabel(c.label), c.form);
    EXPECT_EQ(Kinds(control->get_Tokens()), c.kinds);
    EXPECT_EQ(control->IsEvaluatedPerRecord(), c.perRecord);
    EXPECT_EQ(control->IsFieldText(), c.fieldText);
    EXPECT_EQ(control->get_FieldName(), c.fieldName);
    // Emptiness is asked of a fresh instance that was not placed, so the answer has to come from
    // the label and the report as they stand.
    InstancePtr p = MakeInstance(*control);
    EXPECT_EQ(control->IsEmpty(p.get()), c.empty);
    EXPECT_EQ(control->get_Type(), 8008);
  }
  // Covers the whole table: neither the missing generation date nor a page total beside a page
  // number is worth a message.
  EXPECT_TRUE(report.log.empty());
  EXPECT_EQ(ZControl_Expression::LabelBody(L"{JS}return 42"), L"return 42");
  EXPECT_EQ(ZControl_Expression::LabelBody(L"{SQL}a + b"), L"a + b");
  EXPECT_EQ(ZControl_Expression::LabelBody(L"=a"), L"a");
  EXPECT_EQ(ZControl_Expression::LabelBody(L"plain"), L"plain");
}

// Three controls give three messages in the order they are built. The first breaks the can_grow
// rule; the other two mix the page total with something that depends on the cursor, a field in one
// and the record number in the other.
TEST_F(Expression, PageTotalMisuseIsLoggedEachTimeTheLabelIsRead) {
  auto grow = Make(L"$(page) of $(pagetotal)", Props({{L"can_grow", Bool(true)}}));
  auto cursorBound = Make(L"$(pagetotal) $F(Amount)");
  auto record = Make(L"$(record) / $(pagetotal)");
  EXPECT_EQ(report.texts(), (std::vector<std::wstring>{
                                L"$(pagetotal) can't be used if 'can_grow' property is enabled",
                                L"$(pagetotal) can't be used into expression with cursor related macroses",
                                L"$(pagetotal) can't be used into expression with cursor related macroses",
                            }));
  grow->SetProperty(L"label", Text(L"$(pagetotal)"));
  // The can_grow property from construction still applies to the new label, so the same complaint
  // is logged a fourth time.
  EXPECT_EQ(report.log.size(), 4u);
  grow->SetProperty(L"label", Text(L"$(page)"));
  EXPECT_EQ(report.log.size(), 4u);
  // Dropping the page total also returns the control to evaluation per record; the flag follows
  // the current label, not the first one.
  EXPECT_TRUE(grow->IsEvaluatedPerRecord());
}

TEST_F(Expression, PageTotalTextIsMadeWhenDrawn) {
  auto control = Make(L"Page $(page) of $(pagetotal)", Props({{L"can_grow", Bool(true)}}));
  report.page = 2;
  // A deliberately early total. Had the text been fixed while placing, the result would read "Page
  // 2 of 2" and not "Page 2 of 7".
  report.pageTotal = 2;
  InstancePtr p = MakeInstance(*control);
  control->Place(p.get());
  report.pageTotal = 7;  // known once every page exists
  EXPECT_EQ(control->GetText(p.get()), L"Page 2 of 7");
  // Drawing fills the source text too, not just the returned text.
  EXPECT_EQ(*p->sourceText, L"Page 2 of 7");
}

TEST_F(Expression, LoneFieldShowsWhatAFieldShows) {
  // The lower-case name still finds the column "Amount", and the pattern turns 1500 into
  // "1,500.00".
  auto control = Make(L"$F(amount)", Props({{L"pattern", Text(L"#,##0.00")}}));
  EXPECT_EQ(Shown(*control), L"1,500.00");
  auto note = Make(L"$F(Note)");
  EXPECT_EQ(Shown(*note), L"x y");
  auto missing = Make(L"$F(Nope)");
  EXPECT_EQ(Shown(*missing), L"");
  // One message for three controls: the two that found their column logged nothing.
  ASSERT_EQ(report.log.size(), 1u);
  EXPECT_NE(report.log[0].text.find(L"no column \"Nope\""), std::wstring::npos) << report.log[0].text;
}

TEST_F(Expression, QueryLabelShowsItsComputedColumn) {
  auto control = Make(L"{SQL}Amount * 2", Props({{L"pattern", Text(L"0.0")}}));
  // The expression itself is not calculated here. The control shows the named column as it is, so
  // the result is 1500.0 and not the 3000.0 that "Amount * 2" might suggest.
  control->SetFieldName(L"Amount");  // what the loader does with the computed column's name
  EXPECT_EQ(Shown(*control), L"1500.0");
  InstancePtr p = MakeInstance(*control);
  EXPECT_FALSE(control->IsEmpty(p.get()));
}

TEST_F(Expression, MacroTextIsExpandedFormattedAndFreedOfTabs) {
  auto control = Make(L"Note: $F(Note) / $F(Amount)");
  EXPECT_EQ(Shown(*control), L"Note: x y / 1500");
  // With text around the field the macro expander does the lookup. The literal part stays, and the
  // message is worded differently from the one for a lone missing field.
  auto missing = Make(L"Total: $F(Nope)");
  EXPECT_EQ(Shown(*missing), L"Total: ");
  EXPECT_EQ(report.texts(), std::vector<std::wstring>{L"Cannot find field \"Nope\""});

  auto empty = Make(L"");
  InstancePtr p = MakeInstance(*empty);
  empty->Place(p.get());
  EXPECT_EQ(*p->displayText, L"");
  // An empty label yields an empty display text but no source text at all, so code reading
  // sourceText has to allow for null here.
  EXPECT_EQ(p->sourceText, nullptr);
  auto withField = Make(L"", Props({{L"field", Text(L"Amount")}}));
  InstancePtr q = MakeInstance(*withField);
  // The "field" property alone makes the control count as filled, even though its label has no
  // characters.
  EXPECT_FALSE(withField->IsEmpty(q.get()));
}

TEST_F(Expression, LoneDateTokenShowsTheGenerationDate) {
  report.date = fbl::smart_ptr<fbl::I_Value>(new fbl::Value_date);
  report.date->put_String(L"2024-01-31");
  auto plain = Make(L"$(date)");
  EXPECT_EQ(Shown(*plain), L"2024-01-31");
  auto formatted = Make(L"$(date)", Props({{L"pattern", Text(L"dd.MM.yyyy")}}));
  InstancePtr p = MakeInstance(*formatted);
  formatted->Place(p.get());
  EXPECT_EQ(*p->displayText, L"31.01.2024");
  // The pattern changes the display text only; the source text keeps the date in its unformatted
  // form.
  EXPECT_EQ(*p->sourceText, L"2024-01-31");
  // A date among other tokens is the macro expander's text.
  auto mixed = Make(L"On $(date)");
  EXPECT_EQ(Shown(*mixed), L"On DATE");
}

TEST_F(Expression, ScriptLabelShowsTheScriptResult) {
  auto answer = Make(L"{JS}return 42");
  // Results are keyed by script source, so this key has to match the source given to CompileScript
  // exactly.
  report.script.results[L"return 42"] = [](ZControl*) { return std::wstring(L"42"); };
  answer->SetScript(report.script.CompileScript(L"E1", L"return 42"));
  EXPECT_EQ(Shown(*answer), L"42");
  EXPECT_EQ(report.script.runs[L"return 42"], 1);
  // The script runs with the control itself as its "this" object.
  EXPECT_EQ(report.script.lastThis, answer.get());

  auto fails = Make(L"{JS}throw boom");
  fails->SetScript(report.script.CompileScript(L"E1", L"throw boom"));
  InstancePtr p = MakeInstance(*fails);
  fails->Place(p.get());
  EXPECT_EQ(*p->displayText, L"");
  // After a failed script both texts exist and are empty, unlike the empty label, which leaves the
  // source text null. The error goes to the report's log.
  EXPECT_EQ(*p->sourceText, L"");
  EXPECT_EQ(report.texts(), std::vector<std::wstring>{L"Throw: throw boom"});

  auto formatted = Make(L"{JS}f", Props({{L"pattern", Text(L"0.00")}}));
  report.script.results[L"f"] = [](ZControl*) { return std::wstring(L"2.5"); };
  formatted->SetScript(report.script.CompileScript(L"E1", L"f"));
  // The expected text comes from the formatter itself, given the script's text as a string value.
  // If the formatter returns null, the control should fall back to the raw "2.5".
  auto expected = fbl::zsql::FormatValue(20, TextValue(L"2.5"), L"0.00", 0, L"");
  EXPECT_EQ(Shown(*formatted), expected ? *expected : L"2.5");
}

// Three things need the script's value: the print_if_empty check, the conditional format and the
// drawn text. They have to share one result, because a second run would cost time and could give a
// different answer.
TEST_F(Expression, ScriptRunsOncePerRecord) {
  auto control = Make(L"{JS}s", Props({{L"print_if_empty", Bool(false)}}));
  control->AddConditionalFormat(ZConditionalFormat::kEqual, 5.0, L"", L"", false, LT::LColor(1, 1, 1),
                                LT::LColor(), false, false, false, false);
  report.script.results[L"s"] = [](ZControl*) { return std::wstring(L"5"); };
  control->SetScript(report.script.CompileScript(L"E1", L"s"));
  InstancePtr p = MakeInstance(*control);
  control->Place(p.get());
  EXPECT_EQ(control->GetText(p.get()), L"5");
  EXPECT_EQ(report.script.runs[L"s"], 1);
  EXPECT_TRUE(p->print);
  // The script returns the text "5", yet the rule compares with the number 5.0, so the text is
  // read as a number first.
  EXPECT_NE(p->rule, nullptr);
}

TEST_F(Expression, ScriptWithNoTextIsEmptyForPrintIfEmpty) {
  for (const wchar_t* result : {L"", L"text"}) {
    auto control = Make(L"{JS}s", Props({{L"print_if_empty", Bool(false)}}));
    report.script.results[L"s"] = [result](ZControl*) { return std::wstring(result); };
    control->SetScript(report.script.CompileScript(L"E1", L"s"));
    InstancePtr p = MakeInstance(*control);
    control->Place(p.get());
    // The expected value is true when the first character is not the terminator: false for the
    // empty result, true for "text".
    EXPECT_EQ(control->EvaluatePrint(p.get(), 0), *result != 0) << result;
  }
}

// print_if_empty false leaves out a field that is NULL or empty for the record; not one with
// a value, nor one with text around it, nor a page total, whose text exists only when drawn.
TEST_F(Expression, PrintIfEmptyAsksTheRecordsText) {
  // The second record has a NULL Amount and an empty Note, which covers both ways a field can be
  // empty.
  cursor->Row({nullptr, TextValue(L"")});
  struct Case {
    const wchar_t* label;
    uint32_t record;
    bool prints;
  };
  // Two empty fields side by side give an empty text and are left out, whereas "Total: " alone is
  // enough to print. The page total prints although its text does not exist yet.
  const Case cases[] = {
      {L"$F(Amount)", 1, true},          {L"$F(Amount)", 2, false}, {L"$F(Note)", 2, false},
      {L"$F(Amount)$F(Note)", 2, false}, {L"Total: $F(Amount)", 2, true},
      {L"Page $(page) of $(pagetotal)", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << LT::ToUtf8String(c.label) << " on record " << c.record);
    // Moved before the control is built and asked, because EvaluatePrint reads the cursor's
    // current record.
    cursor->put_Position(c.record);
    auto control = Make(c.label, Props({{L"print_if_empty", Bool(false)}}));
    InstancePtr p = MakeInstance(*control);
    EXPECT_EQ(control->EvaluatePrint(p.get(), 0), c.prints);
  }
}

TEST_F(Expression, ValueRulesCompareTheComputedValue) {
  // The formatted text "1,500.00" would read as 1.5; the rule sees 1500.
  auto control = Make(L"$F(Amount)", Props({{L"pattern", Text(L"#,##0.00")}}));
  control->AddConditionalFormat(ZConditionalFormat::kGreater, 1000.0, L"", L"", false, LT::LColor(9, 9, 9),
                                LT::LColor(), false, false, false, false);
  InstancePtr p = MakeInstance(*control);
  control->Place(p.get());
  EXPECT_EQ(*p->displayText, L"1,500.00");
  // The first colour passed to the rule is the background, so finding it here shows that the rule
  // matched.
  EXPECT_EQ(control->get_BackColor(p.get()), LT::LColor(9, 9, 9));

  auto macro = Make(L"$(page)");
  macro->AddConditionalFormat(ZConditionalFormat::kEqual, 3.0, L"", L"", false, LT::LColor(), LT::LColor(), false,
                              false, false, false);
  report.page = 3;
  InstancePtr q = MakeInstance(*macro);
  macro->Place(q.get());
  // The instance points into the control's own list of rules, so this address stays valid only
  // while that list is unchanged.
  EXPECT_EQ(q->rule, &macro->get_Rules()[0]);

  // A text that exists only when drawn has no value yet.
  auto total = Make(L"$(page)/$(pagetotal)");
  total->AddConditionalFormat(ZConditionalFormat::kLess, 1e9, L"", L"", false, LT::LColor(), LT::LColor(), false,
                              false, false, false);
  InstancePtr r = MakeInstance(*total);
  total->Place(r.get());
  // The limit of 1e9 would accept practically any number read from "1/1", so a null rule shows
  // that no value was offered for comparison.
  EXPECT_EQ(r->rule, nullptr);
}

TEST_F(Expression, ChangingTheLabelAtRunTime) {
  auto control = Make(L"Old $(page)");
  // Building the control may already have marked the report dirty, so the test compares with a
  // count taken afterwards.
  const int dirtyBefore = report.dirty;
  control->SetProperty(L"label", Text(L"New $(page)"));
  EXPECT_GT(report.dirty, dirtyBefore);
  EXPECT_EQ(Shown(*control), L"New 1");

  // A script label set at run time is not compiled and shows nothing.
  control->SetProperty(L"label", Text(L"{JS}return 1"));
  EXPECT_EQ(Shown(*control), L"");
  EXPECT_TRUE(report.script.compiles.empty());

  // A loaded script stays for a new script label, but gives way to a macro text.
  auto scripted = Make(L"{JS}old");
  scripted->SetScript(report.script.CompileScript(L"E1", L"old"));
  scripted->SetProperty(L"label", Text(L"{JS}new"));
  // The label now reads "new", but the shown text still comes from the script compiled from "old".
  EXPECT_EQ(Shown(*scripted), L"old");
  scripted->SetProperty(L"label", Text(L"Page $(page)"));
  EXPECT_EQ(Shown(*scripted), L"Page 1");
}

TEST_F(Expression, DestroyingTheControlReleasesItsScript) {
  {
    auto control = Make(L"{JS}s");
    control->SetScript(report.script.CompileScript(L"E1", L"s"));
    // The script is run once first, so a reference kept by the instance or by the run would show
    // up in the count below.
    Shown(*control);
  }
  EXPECT_EQ(report.script.live(), 0u);
}

}  // namespace
