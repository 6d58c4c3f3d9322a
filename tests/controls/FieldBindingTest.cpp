/*
 * Tests the binding between a control and a cursor column: finding the column by name, reading its
 * value, formatting it and offering its number to value rules. Two small controls stand for the
 * two ways of using the binding, one fetching plain text and one formatting it. Both work on an
 * instance that holds a display text and a source text, and both read the record the cursor stands
 * on, so the position is set before an instance is prepared. The tests then swap cursors, fields
 * and records to see what a control remembers and what it looks up again.
 */
#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "controls/FieldBinding.h"
#include "controls/TextBase.h"
#include "data/ValueFormat.h"
#include "platform/shared/DateValue.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;

// Shows the value's plain text, fetched once per record (as the check box does).
class FetchControl final : public ZControl_FieldBase<ZControl> {
 public:
  using ZControl_FieldBase<ZControl>::ZControl_FieldBase;
  int get_Type() const override { return 8010; }
  void PrepareInstance(ZControlInstance* p) override {
    // The base class prepares the instance first, then the value is fetched into the same
    // instance.
    ZControl::PrepareInstance(p);
    FetchFieldValue(p);
  }
};

// Shows the formatted value and compares the column's number in value rules (as the field
// label does).
class FieldText final : public ZControl_FieldBase<ZControl_TextBase> {
 public:
  using ZControl_FieldBase<ZControl_TextBase>::ZControl_FieldBase;
  int get_Type() const override { return 8009; }
  const std::wstring& EvaluateText(ZControlInstance* p) override {
    // Formatting fills sourceText through the argument and returns the display text. The null
    // check makes the text once per instance, so later calls return the same text even if the
    // cursor has moved.
    if (!p->displayText) p->displayText = FormatFieldText(p->sourceText);
    return *p->displayText;
  }
  // Bypasses the display text: a pattern such as "#,##0.00" puts a comma into the number, which
  // would spoil reading it back.
  bool GetRuleValue(ZControlInstance*, double& value) override { return GetFieldRuleValue(value); }
};

fbl::smart_ptr<fbl::I_Value> Date(const wchar_t* iso) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_date);
  value->put_String(iso);
  return value;
}

class FieldBinding : public testing::Test {
 protected:
  // Record 1 has a value in every column. Record 2 holds the different kinds of nothing: no value
  // object for Name, Born and Loose, a value object that is NULL for Amount, and an empty string
  // for Note.
  FieldBinding() {
    cursor = new MemoryCursor;
    cursor->Column(L"Name", fbl::kTypeString)
        .Column(L"Amount", fbl::kTypeDouble)
        .Column(L"Count", fbl::kTypeLong)
        .Column(L"Born", fbl::kTypeDate)
        .Column(L"Note", fbl::kTypeString)
        .Column(L"Loose", fbl::kTypeDouble);  // a double column whose value object is text
    cursor->Row({TextValue(L"Ann"), DoubleValue(1234.5), LongValue(7), Date(L"2024-01-31"), TextValue(L"a\tb"),
                 TextValue(L" 2\t5 ")});
    cursor->Row({nullptr, NullDouble(), LongValue(8), nullptr, TextValue(L""), nullptr});
    cursor->put_Position(1);
    // Some tests point report.cursor at another cursor and later put this one back. Without a
    // second reference the first swap could destroy it and leave the raw pointer dangling.
    keep = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
    report.cursor = keep;
  }

  // Display and source text of one record.
  template <class Control>
  std::pair<std::wstring, std::wstring> Show(Control& control) {
    InstancePtr p = MakeInstance(control);
    control.PrepareInstance(p.get());
    // Makes sure a FieldText has its display text before it is read. If preparing already made
    // one, EvaluateText returns it unchanged.
    if constexpr (std::is_same_v<Control, FieldText>) control.EvaluateText(p.get());
    // A null text is reported as "(none)", which lets the tests tell a missing text from an empty
    // one.
    return {p->displayText ? *p->displayText : L"(none)", p->sourceText ? *p->sourceText : L"(none)"};
  }

  FakeControlReport report;
  MemoryCursor* cursor;
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> keep;  // the fixture's own reference
};

TEST_F(FieldBinding, FormattedTextByPatternKindAndLocale) {
  struct Case {
    const wchar_t* field;
    const wchar_t* pattern;
    const wchar_t* locale;
    const wchar_t* display;
    const wchar_t* source;
  };
  const Case cases[] = {
      {L"Name", L"", L"", L"Ann", L"Ann"},
      {L"name", L"", L"", L"Ann", L"Ann"},  // columns match without regard to case
      {L"Amount", L"", L"", L"1234.5", L"1234.5"},
      {L"Amount", L"#,##0.00", L"", L"1,234.50", L"1234.5"},
      {L"Amount", L"#,##0.00", L"de-DE", L"1.234,50", L"1234.5"},
      {L"Count", L"000", L"", L"007", L"7"},
      {L"Born", L"dd.MM.yyyy", L"", L"31.01.2024", L"2024-01-31"},
      {L"Note", L"", L"", L"a b", L"a\tb"},
      // Floating-point kinds without a format are trimmed, inner tabs kept.
      {L"Loose", L"", L"", L"2\t5", L" 2\t5 "},
      {L"Nope", L"", L"", L"", L"(none)"},
  };
  for (const Case& c : cases) {
    // The locale belongs to the report, not to the control, so it is set before each control is
    // built and shown.
    report.locale = c.locale;
    FieldText control(&report, Props({{L"field", Text(c.field)}, {L"pattern", Text(c.pattern)}}));
    const auto [display, source] = Show(control);
    EXPECT_EQ(display, c.display) << c.field << " " << c.pattern;
    EXPECT_EQ(source, c.source) << c.field << " " << c.pattern;
  }
  // A format kind alone formats too.
  report.locale.clear();
  FieldText byKind(&report, Props({{L"field", Text(L"Amount")}, {L"kind", Int(2)}}));
  // With an empty pattern the kind decides the format. The expected text is taken from the
  // formatter, so the test checks that the kind is mapped and passed on, not what the format looks
  // like.
  auto expected = fbl::zsql::FormatValue(14, DoubleValue(1234.5), L"", fbl::zsql::MapFormatKind(2), L"");
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(Show(byKind).first, *expected);
  ASSERT_EQ(report.log.size(), 1u);  // the missing column, named
  EXPECT_NE(report.log[0].text.find(L"no column \"Nope\""), std::wstring::npos) << report.log[0].text;
}

TEST_F(FieldBinding, NullValuesShowNoText) {
  cursor->put_Position(2);
  FieldText name(&report, Props({{L"field", Text(L"Name")}}));  // no value object at all
  // Without a value object the formatted path leaves the source text null while the display text
  // is empty.
  EXPECT_EQ(Show(name), std::make_pair(std::wstring(), std::wstring(L"(none)")));
  FieldText amount(&report, Props({{L"field", Text(L"Amount")}, {L"pattern", Text(L"0.00")}}));  // SQL NULL
  EXPECT_EQ(Show(amount).first, L"");
  FetchControl fetch(&report, Props({{L"field", Text(L"Born")}}));
  // The fetching path differs for the same case: it sets both texts to empty strings, so neither
  // is null.
  EXPECT_EQ(Show(fetch), std::make_pair(std::wstring(), std::wstring()));
}

TEST_F(FieldBinding, FetchedTextIsPlainAndFetchedOncePerRecord) {
  FetchControl control(&report, Props({{L"field", Text(L"Note")}}));
  InstancePtr p = MakeInstance(control);
  control.PrepareInstance(p.get());
  EXPECT_EQ(*p->displayText, L"a b");
  EXPECT_EQ(*p->sourceText, L"a\tb");
  // Note is empty in record 2, so a second real fetch would replace "a b" with an empty text. The
  // instance keeps what it got first; a new record needs a new instance.
  cursor->put_Position(2);
  control.FetchFieldValue(p.get());
  EXPECT_EQ(*p->displayText, L"a b");

  FetchControl amount(&report, Props({{L"field", Text(L"Amount")}, {L"pattern", Text(L"0.00")}}));
  cursor->put_Position(1);
  EXPECT_EQ(Show(amount).first, L"1234.5");  // no formatting on this path
}

TEST_F(FieldBinding, ADisplayTextThatIsItsSourceIsHeldOnce) {
  FieldText plain(&report, Props({{L"field", Text(L"Name")}}));
  InstancePtr p = MakeInstance(plain);
  plain.PrepareInstance(p.get());
  // Compares the pointers, not the characters. "Ann" needs no change for display, so both members
  // share one text.
  EXPECT_EQ(p->displayText, p->sourceText);  // one text, not two copies
  FieldText tabbed(&report, Props({{L"field", Text(L"Note")}}));
  InstancePtr q = MakeInstance(tabbed);
  tabbed.PrepareInstance(q.get());
  // Replacing the tab makes the display text differ from its source, so a second text is needed
  // and the source keeps its tab.
  EXPECT_NE(q->displayText, q->sourceText);
  EXPECT_EQ(*q->sourceText, L"a\tb");
  FetchControl fetched(&report, Props({{L"field", Text(L"Name")}}));
  InstancePtr r = MakeInstance(fetched);
  fetched.PrepareInstance(r.get());
  EXPECT_EQ(r->displayText, r->sourceText);
}

TEST_F(FieldBinding, MissingColumnIsLookedUpAgainOnEveryRecord) {
  // This cursor has no column "Count", so the first two lookups fail. Once the old cursor is back
  // the third finds the column without a reset, which shows that a failure is not remembered as
  // final.
  auto* other = new MemoryCursor;
  other->Column(L"Else", fbl::kTypeLong).Row({LongValue(1)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(other);
  FieldText control(&report, Props({{L"field", Text(L"Count")}}));
  EXPECT_EQ(Show(control).first, L"");
  EXPECT_EQ(Show(control).first, L"");
  // Zero is the kind of a field whose column was not found.
  EXPECT_EQ(control.GetFieldValueKind(), 0);
  report.cursor = keep;
  EXPECT_EQ(Show(control).first, L"7");
  EXPECT_EQ(control.GetFieldValueKind(), 9);
  // Said once, for all the failed lookups.
  ASSERT_EQ(report.log.size(), 1u);
  EXPECT_NE(report.log[0].text.find(L"no column \"Count\""), std::wstring::npos) << report.log[0].text;
}

TEST_F(FieldBinding, NoNameOrNoCursorGivesNoValue) {
  FieldText unnamed(&report, {});
  EXPECT_EQ(unnamed.GetFieldValue(), nullptr);
  FieldText named(&report, Props({{L"field", Text(L"Name")}}));
  // Finds the column while a cursor is present, so that the next check concerns a control that is
  // already bound.
  EXPECT_NE(named.GetFieldValue(), nullptr);
  report.cursor = nullptr;
  EXPECT_EQ(named.GetFieldValue(), nullptr);  // a remembered column is not read without a cursor
  // Neither an unnamed field nor an absent cursor is logged; a message is for a name that the
  // cursor does not have.
  EXPECT_TRUE(report.log.empty());
}

TEST_F(FieldBinding, SettingTheFieldRebindsTheNextRecord) {
  FieldText control(&report, Props({{L"field", Text(L"Name")}}));
  EXPECT_EQ(Show(control).first, L"Ann");
  // Has to drop the column found for "Name"; otherwise the next record would still show "Ann".
  control.SetProperty(L"field", Text(L"Count"));
  EXPECT_EQ(control.get_FieldName(), L"Count");
  EXPECT_EQ(Show(control).first, L"7");
  EXPECT_GE(report.dirty, 1);
}

TEST_F(FieldBinding, ResetFindsTheColumnInTheNextCursor) {
  FieldText control(&report, Props({{L"field", Text(L"Count")}}));
  EXPECT_EQ(Show(control).first, L"7");
  auto* reordered = new MemoryCursor;
  reordered->Column(L"X", fbl::kTypeLong).Column(L"Count", fbl::kTypeLong).Row({LongValue(1), LongValue(42)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(reordered);
  // "Count" is the third column of the first cursor and the second of this one. The reset makes
  // the control search by name again instead of relying on what it found before.
  control.ResetFieldBinding();
  EXPECT_EQ(Show(control).first, L"42");
}

TEST_F(FieldBinding, ValueRulesOfAFieldCompareTheColumnAndNullNeverMatches) {
  FieldText control(&report, Props({{L"field", Text(L"Amount")}, {L"pattern", Text(L"#,##0.00")}}));
  control.AddConditionalFormat(ZConditionalFormat::kGreater, 1000.0, L"", L"", false, LT::LColor(1, 1, 1),
                               LT::LColor(2, 2, 2), false, false, false, false);
  control.AddConditionalFormat(ZConditionalFormat::kLess, 1000.0, L"", L"", false, LT::LColor(3, 3, 3),
                               LT::LColor(4, 4, 4), false, false, false, false);
  InstancePtr first = MakeInstance(control);
  control.PrepareInstance(first.get());
  // 1234.5 is above 1000, so the first rule matches.
  EXPECT_EQ(first->rule, &control.get_Rules()[0]);  // 1234.5, not the text "1,234.50"

  cursor->put_Position(2);
  InstancePtr null = MakeInstance(control);
  control.PrepareInstance(null.get());
  // The two rules cover everything except exactly 1000. A NULL read as 0 would match the second
  // one, so a null rule shows that NULL is not compared at all.
  EXPECT_EQ(null->rule, nullptr);

  FieldText name(&report, Props({{L"field", Text(L"Name")}}));  // no value object
  name.AddConditionalFormat(ZConditionalFormat::kLess, 1.0, L"", L"", false, LT::LColor(), LT::LColor(), false, false,
                            false, false);
  InstancePtr none = MakeInstance(name);
  name.PrepareInstance(none.get());
  // The same trap for a missing value object: taken as 0, it would be less than 1.0 and match.
  EXPECT_EQ(none->rule, nullptr);
}

}  // namespace
