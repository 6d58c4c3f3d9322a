/*
 * Checks how a control turns its stored properties into typed style values, and what wins when a
 * property, a record and a conditional format disagree. Getters of many result types fit into one
 * table because Get wraps each of them and Describe turns the result into text. Further tests
 * cover what a table of single keys can't show: settings that exclude each other, the forms of a
 * font text, caches that must be dropped after SetProperty, and the order of precedence for each
 * record.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"

namespace {

using namespace zrtest;

// Copies character by character without any encoding, which is enough for the plain ASCII names
// and values used here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The prefix keeps an unset colour from passing for a set one with the same digits; black and
// unset would otherwise look alike.
std::string Describe(const LT::LColor& c) { return (c.IsSet() ? "" : "unset ") + Narrow(c.ToString()); }
// Styles are appended in a fixed order, so expected texts must list them as bold, italic,
// underline, strikeout.
std::string Describe(const LT::LFont& f) {
  std::string out = Narrow(f.family) + " " + std::to_string(f.size);
  if (f.bold) out += " bold";
  if (f.italic) out += " italic";
  if (f.underline) out += " underline";
  if (f.strikeout) out += " strikeout";
  return out;
}
std::string Describe(const LT::LPoint& p) { return std::to_string(p.x) + ";" + std::to_string(p.y); }
std::string Describe(const LT::LSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
// Gives six decimals, 1.05 as 1.050000, which is why the table builds its expected doubles with
// this same function.
std::string Describe(double d) { return std::to_string(d); }
// A raw wide string literal would land here, since a pointer converts to bool before it converts
// to a string class. Pass a std::wstring to reach the overload for text.
std::string Describe(bool b) { return b ? "true" : "false"; }
std::string Describe(int i) { return std::to_string(i); }
std::string Describe(const std::wstring& s) { return "'" + Narrow(s) + "'"; }

using Getter = std::function<std::string(ZControl&)>;
// The Describe overloads must stand above this template. Their argument types come from other
// namespaces or are built in, so the call inside finds only what was already declared here.
template <class F>
Getter Get(F f) {
  return [f](ZControl& c) { return Describe(f(c)); };
}

// One key with three expected answers: when the key is missing, when it is present but empty, and
// when it holds value.
struct Row {
  const wchar_t* key;
  Getter get;
  std::string absent;
  std::string empty;
  LT::LSceneProperty value;
  std::string withValue;
};

// Absent and empty often differ: left is 2 when absent but 0 when empty, and print turns from true
// to false. An empty property reads as zero or false, while the default applies only to a missing
// key.
TEST(ControlStyle, EveryKeyAbsentEmptyAndGiven) {
  // Alignment is a sum of one horizontal and one vertical flag: 1, 2 or 4 plus 8, 16 or 32. The
  // default 17 is 1 + 16, and align_horizontal 2 gives 4 + 16 = 20. lines_interval is an index,
  // not a factor: 0 means 1.0, 4 means 1.5, 7 means 3.0, and 8 or -1 fall back to 1.05. In a size,
  // a dot is skipped and the digits run on, so "12.5" reads as 125, while a comma separates like a
  // semicolon.
  const Row rows[] = {
      {L"align_horizontal", Get([](ZControl& c) { return c.get_Alignment(); }), "17", "17", Text(L"2"), "20"},
      {L"align_horizontal", Get([](ZControl& c) { return c.get_Alignment(); }), "17", "17", Int(1), "18"},
      {L"align_vertical", Get([](ZControl& c) { return c.get_Alignment(); }), "17", "9", Int(0), "9"},
      {L"align_vertical", Get([](ZControl& c) { return c.get_Alignment(); }), "17", "9", Int(2), "33"},
      {L"align_vertical", Get([](ZControl& c) { return c.get_Alignment(); }), "17", "9", Int(1), "17"},
      {L"back_color", Get([](ZControl& c) { return c.get_BackColorProperty(); }), "FFFFFF00", "00000000",
       Text(L"FF000080"), "FF000080"},
      {L"^border", Get([](ZControl& c) { return c.get_Border(); }), "0", "0", Text(L"5"), "5"},
      {L"border_color", Get([](ZControl& c) { return c.get_BorderColor(); }), "00000000", "00000000",
       Text(L"00FF00"), "00FF0000"},
      {L"border_radius", Get([](ZControl& c) { return c.get_BorderRadius(); }), "0", "0", Int(3), "3"},
      {L"border_size", Get([](ZControl& c) { return c.get_BorderSize(); }), "0", "0", Double(2.9), "2"},
      {L"border_style", Get([](ZControl& c) { return c.get_BorderStyle(); }), "0", "0", Text(L"1"), "1"},
      {L"bottom", Get([](ZControl& c) { return c.get_Bottom(); }), "0", "0", Text(L"4"), "4"},
      {L"can_grow", Get([](ZControl& c) { return c.get_CanGrow(); }), "false", "false", Text(L"TRUE"), "true"},
      {L"font", Get([](ZControl& c) { return c.get_Font(nullptr); }), "Arial 11", "Arial 11",
       Text(L"Courier#100#09#0"), "Courier 9 bold"},
      {L"font", Get([](ZControl& c) { return c.get_Font(nullptr); }), "Arial 11", "Arial 11",
       Text(L"Courier New, 9, Bold"), "Courier New 9 bold"},
      {L"font", Get([](ZControl& c) { return c.get_Font(nullptr); }), "Arial 11", "Arial 11", Text(L"Tahoma"),
       "Tahoma 11"},
      {L"fore_color", Get([](ZControl& c) { return c.get_ForeColorProperty(); }), "00000000", "00000000",
       Text(L"#0000FF"), "0000FF00"},
      {L"lines_interval", Get([](ZControl& c) { return c.get_LinesInterval(); }), Describe(1.05), Describe(1.0),
       Int(7), Describe(3.0)},
      {L"lines_interval", Get([](ZControl& c) { return c.get_LinesInterval(); }), Describe(1.05), Describe(1.0),
       Int(8), Describe(1.05)},
      {L"lines_interval", Get([](ZControl& c) { return c.get_LinesInterval(); }), Describe(1.05), Describe(1.0),
       Int(-1), Describe(1.05)},
      {L"lines_interval", Get([](ZControl& c) { return c.get_LinesInterval(); }), Describe(1.05), Describe(1.0),
       Text(L"4"), Describe(1.5)},
      {L"label", Get([](ZControl& c) { return c.get_Label(); }), "''", "''", Text(L"abc"), "'abc'"},
      {L"left", Get([](ZControl& c) { return c.get_Left(); }), "2", "0", Text(L"7"), "7"},
      {L"right", Get([](ZControl& c) { return c.get_Right(); }), "2", "0", Int(-1), "-1"},
      {L"top", Get([](ZControl& c) { return c.get_Top(); }), "0", "0", Text(L"4"), "4"},
      {L"^level", Get([](ZControl& c) { return c.get_Level(); }), "0", "0", Int(3), "3"},
      {L"position", Get([](ZControl& c) { return c.get_Position(); }), "0;0", "0;0", Text(L"12;-30"), "12;-30"},
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Text(L"45.9"),
       Describe(45.0)},
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Text(L"-45,9"),
       Describe(-45.0)},
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Bool(true),
       Describe(1.0)},
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Double(90.7),
       Describe(90.0)},
      // Out of the int32 range and NaN convert as the processor's truncation does, without overflow.
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Text(L"1e30"),
       Describe(-2147483648.0)},
      {L"rotate", Get([](ZControl& c) { return c.get_Rotate(); }), Describe(0.0), Describe(0.0), Text(L"nan"),
       Describe(-2147483648.0)},
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"200;40"), "200x40"},
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"abc"), "0x0"},
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"10;-20"), "10x-20"},
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"-5,10"), "-5x10"},
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"12.5;3"), "125x3"},
      // Digit runs too long for int32 saturate.
      {L"size", Get([](ZControl& c) { return c.get_Size(); }), "0x0", "0x0", Text(L"99999999999;-99999999999"),
       "2147483647x-2147483647"},
      {L"transparent", Get([](ZControl& c) { return c.get_Transparent(nullptr); }), "true", "false", Int(0), "false"},
      {L"link", Get([](ZControl& c) { return c.get_Link(); }), "''", "''", Text(L"http://x"), "'http://x'"},
      {L"wrap_text", Get([](ZControl& c) { return c.get_WrapText(); }), "true", "false", Text(L"true"), "true"},
      {L"evaluation_time", Get([](ZControl& c) { return c.get_EvaluationTime(); }), "0", "0", Int(2), "2"},
      {L"^group", Get([](ZControl& c) { return c.get_Group(); }), "-1", "0", Int(3), "3"},
      {L"pattern", Get([](ZControl& c) { return c.get_Pattern(); }), "''", "''", Text(L"0.00"), "'0.00'"},
      {L"kind", Get([](ZControl& c) { return c.get_Kind(); }), "0", "0", Int(1), "2"},
      {L"kind", Get([](ZControl& c) { return c.get_Kind(); }), "0", "0", Int(-3), "0"},
      {L"position_type", Get([](ZControl& c) { return c.get_PositionType(); }), "0", "0", Int(1), "1"},
      {L"print", Get([](ZControl& c) { return c.get_Print(); }), "true", "false", Text(L"0"), "false"},
      {L"print_if_empty", Get([](ZControl& c) { return c.get_PrintIfEmpty(); }), "true", "false", Int(1), "true"},
      {L"remove_empty_line", Get([](ZControl& c) { return c.get_RemoveEmptyLine(); }), "0", "0", Int(1), "1"},
      {L"size_type", Get([](ZControl& c) { return c.get_SizeType(); }), "0", "0", Int(2), "2"},
      {L"split_type", Get([](ZControl& c) { return c.get_SplitType(); }), "0", "0", Int(3), "3"},
  };
  FakeControlReport report;
  for (const Row& row : rows) {
    // Several rows share a key, so the trace adds the value to tell them apart when one fails.
    SCOPED_TRACE(Narrow(row.key) + " = " + Narrow(row.value.GetString()));
    TestControl absent(&report, {});
    TestControl empty(&report, Props({{row.key, Empty()}}));
    TestControl given(&report, Props({{row.key, row.value}}));
    EXPECT_EQ(row.get(absent), row.absent);
    EXPECT_EQ(row.get(empty), row.empty);
    EXPECT_EQ(row.get(given), row.withValue);
    EXPECT_EQ(row.get(given), row.withValue);  // the cached answer
  }
  // All rows share this report, so a single complaint about any of the values would show here.
  EXPECT_TRUE(report.log.empty());
}

// Subreports (8030) and tables (8032) start from 1 where a label starts from 0. The special
// default serves only a missing key; an empty one reads as 0 for a subreport too.
TEST(ControlStyle, SplitTypeOfNestedReportsDefaultsToOne) {
  FakeControlReport report;
  for (int kind : {8030, 8032}) EXPECT_EQ(TestControl(&report, {}, kind).get_SplitType(), 1);
  EXPECT_EQ(TestControl(&report, {}, 8017).get_SplitType(), 0);
  EXPECT_EQ(TestControl(&report, Props({{L"split_type", Empty()}}), 8030).get_SplitType(), 0);
}

// Each getter is asked twice, and the cached second answer must not log again. A rotated control
// refuses to grow, which is logged as an error. print_if_empty keeps its value of false beside a
// late evaluation_time, and that earns only a warning.
TEST(ControlStyle, IncompatibleSettingsAreLoggedOnce) {
  FakeControlReport report;
  TestControl grow(&report, Props({{L"can_grow", Bool(true)}, {L"rotate", Int(90)}}));
  EXPECT_FALSE(grow.get_CanGrow());
  EXPECT_FALSE(grow.get_CanGrow());
  TestControl late(&report, Props({{L"name", Text(L"Total")}, {L"print_if_empty", Bool(false)},
                                   {L"evaluation_time", Int(2)}}));
  EXPECT_FALSE(late.get_PrintIfEmpty());
  EXPECT_FALSE(late.get_PrintIfEmpty());
  ASSERT_EQ(report.log.size(), 2u);
  EXPECT_EQ(report.log[0].level, fbl::zsql::I_ReportLink::kLogError);
  EXPECT_EQ(report.log[0].text, L"Unable to use 'can_grow' and 'rotate' properties in the same time.");
  EXPECT_EQ(report.log[1].level, fbl::zsql::I_ReportLink::kLogWarning);
  EXPECT_EQ(report.log[1].text, L"Total: values of 'print_if_empty' and 'evaluation_time' are incompatible.");
}

TEST(ControlStyle, CommaFormOfAFontText) {
  // The base is bold and italic, so the cases can show that a parsed text replaces the styles and
  // doesn't add to them: "bold" loses the italic, and an empty text loses both.
  const LT::LFont base(L"Base", 10, true, true);
  struct Case {
    const wchar_t* text;
    std::string expected;
  };
  // With commas the order is family, size, styles. The family keeps its blanks, the size takes the
  // leading digits of "12pt", and style words are trimmed and matched in any case. Empty or
  // unknown words are skipped, a size without digits leaves the base size, and one too long for
  // int32 stops at its maximum.
  const Case cases[] = {
      {L"bold", "Base 10 bold"},
      {L"italic", "Base 10 italic"},
      {L"underlined", "Base 10 underline"},
      {L"strikeout", "Base 10 strikeout"},
      {L"normal", "Base 10"},
      {L"Bold", "Bold 10"},  // the one-word forms match exactly; otherwise it is a family
      {L"", "Base 10"},
      {L"Courier New, 9, Bold", "Courier New 9 bold"},
      {L" Mono ,12pt, ITALIC ,, underlined", " Mono  12 italic underline"},
      {L"Arial,normal,heavy", "Arial 10"},
      {L"Arial, 99999999999", "Arial 2147483647"},
      {L",9", " 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(ZControl::ParseFontStyle(base, c.text)), c.expected) << Narrow(c.text);
  }
}

// The two paths into a font must agree for both notations, the one with hash signs and the one
// with commas, and for an empty text.
TEST(ControlStyle, FontReadsAlikeAtLoadAndAfterSetProperty) {
  FakeControlReport report;
  for (const wchar_t* text : {L"Courier#100#09#0", L"Courier New, 9, Bold", L"bold", L"Tahoma", L""}) {
    TestControl loaded(&report, Props({{L"font", Text(text)}}));
    TestControl changed(&report, Props({{L"font", Text(L"Other#011#20#0")}}));
    // Fills the cache with the other font first; without this call the test would pass even if
    // SetProperty left an old font in place.
    changed.get_Font(nullptr);
    changed.SetProperty(L"font", Text(text));
    EXPECT_EQ(Describe(changed.get_Font(nullptr)), Describe(loaded.get_Font(nullptr))) << Narrow(text);
  }
  // One mark for each of the five texts: setting the font dirties the report, reading it does not.
  EXPECT_EQ(report.dirty, 5);
}

// The rotation is read once, and again after the property is set anew; growing follows it.
TEST(ControlStyle, RotationReadOnceAndAfterSetProperty) {
  FakeControlReport report;
  TestControl control(&report, Props({{L"can_grow", Bool(true)}}));
  EXPECT_EQ(control.get_Rotate(), 0.0);
  EXPECT_TRUE(control.get_CanGrow());
  // The cached answer for can_grow depends on rotate, so setting rotate has to drop both. 90.7 is
  // cut to 90, and the control stops growing.
  control.SetProperty(L"rotate", Text(L"90.7"));
  EXPECT_EQ(control.get_Rotate(), 90.0);
  EXPECT_FALSE(control.get_CanGrow());
  control.SetProperty(L"rotate", Int(0));
  EXPECT_EQ(control.get_Rotate(), 0.0);
  EXPECT_TRUE(control.get_CanGrow());
}

// A record's own font text is read on top of the property font, but its styles replace the old
// ones: bold gives way to italic in the first record and to nothing in the second.
TEST(ControlStyle, RecordFontFromTheInstanceThenTheRule) {
  FakeControlReport report;
  TestControl control(&report, Props({{L"font", Text(L"Arial,10,bold")}}));
  InstancePtr own = MakeInstance(control);
  own->fontText = std::make_unique<std::wstring>(L"Arial,14,italic");
  InstancePtr other = MakeInstance(control);
  other->fontText = std::make_unique<std::wstring>(L"Times,9");
  // Two records' fonts at once: neither answer changes the other.
  const LT::LFont& a = control.get_Font(own.get());
  const LT::LFont& b = control.get_Font(other.get());
  EXPECT_EQ(Describe(a), "Arial 14 italic");
  EXPECT_EQ(Describe(b), "Times 9");
  EXPECT_EQ(Describe(control.get_Font(nullptr)), "Arial 10 bold");
}

// For colours the chosen rule comes first, then the record's own value, then the property. For the
// font the record's text comes before the rule.
TEST(ControlStyle, ChosenRuleDecidesColoursTransparencyAndStyle) {
  FakeControlReport report;
  TestControl control(&report, Props({{L"font", Text(L"Arial,10,bold,italic")},
                                      {L"back_color", Text(L"FF000000")},
                                      {L"fore_color", Text(L"00FF0000")},
                                      {L"transparent", Bool(true)}}));
  // The rule holds on even pages. Its colours are given as background, then text, and the third of
  // the four closing flags is underline.
  control.AddConditionalFormat(1, 0, L"", L"", false, LT::LColor(1, 2, 3), LT::LColor(4, 5, 6), false, false, true,
                               false);
  InstancePtr plain = MakeInstance(control);
  report.page = 3;  // odd: the even-page rule does not hold
  plain->backColor = LT::LColor(9, 9, 9);
  EXPECT_EQ(control.get_BackColor(plain.get()), LT::LColor(9, 9, 9));
  EXPECT_EQ(control.get_ForeColor(plain.get()), LT::LColor(0, 255, 0));
  EXPECT_TRUE(control.get_Transparent(plain.get()));
  EXPECT_EQ(Describe(control.get_Font(plain.get())), "Arial 10 bold italic");

  report.page = 2;
  // A new record is needed for the new page: the choice of rule is marked as evaluated in the
  // instance, and the earlier one was already asked on page 3.
  InstancePtr styled = MakeInstance(control);
  styled->backColor = LT::LColor(9, 9, 9);
  EXPECT_EQ(control.get_BackColor(styled.get()), LT::LColor(1, 2, 3));
  EXPECT_EQ(control.get_ForeColor(styled.get()), LT::LColor(4, 5, 6));
  // The property says transparent, but a rule that applies makes the control opaque, or its
  // background colour would not be seen.
  EXPECT_FALSE(control.get_Transparent(styled.get()));
  // The rule's styles replace the property's bold and italic as a set, while family and size stay
  // those of the property.
  EXPECT_EQ(Describe(control.get_Font(styled.get())), "Arial 10 underline");
  // The record's own font text still wins over the rule.
  styled->fontText = std::make_unique<std::wstring>(L"Times,8");
  EXPECT_EQ(Describe(control.get_Font(styled.get())), "Times 8");
  // Without a record the property values answer.
  EXPECT_EQ(control.get_BackColor(nullptr), LT::LColor(255, 0, 0));
  EXPECT_TRUE(control.IsFontConstant());  // the rule sets neither bold nor italic
}

}  // namespace
