/*
 * Loads small definitions over the sales cursor and checks what loading makes of them: the class
 * and kind of a control, its band, its conditional format rules, and the computed columns its
 * conditions and expressions need. Load joins a definition with the cursor and returns the report;
 * the tests then look into the engine behind it and at the log. Controls are addressed by index,
 * which works because those at one position stay in definition order. Taking the log also shows
 * that valid input loads without a message.
 */
#include <gtest/gtest.h>

#include "controls/CheckBox.h"
#include "controls/Circle.h"
#include "controls/ControlKinds.h"
#include "controls/ExpressionControl.h"
#include "controls/FieldLabel.h"
#include "controls/FieldPicture.h"
#include "controls/Label.h"
#include "controls/Line.h"
#include "controls/Picture.h"
#include "controls/Rect.h"
#include "controls/Shape.h"
#include "engine/ComputedColumns.h"
#include "engine/ControlFactory.h"
#include "engine/ReportData.h"
#include "support/DefinitionBuilder.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace {

using fbl::smart_ptr;
using zrtest::DefinitionBuilder;
using zrtest::Engine;
using zrtest::ReportPtr;
using zrtest::TreeXml;

class ControlFactory : public ::testing::Test {
 protected:
  // The four selected columns decide what counts as a plain column: a condition or expression that
  // is just one of these names needs no computed column.
  ReportPtr Load(const DefinitionBuilder& definition) {
    return zrtest::MakeReport(zrtest::Select(*source, L"SELECT region, item, amount, paid FROM sales"),
                              definition.Xml());
  }

  zrtest::SalesDatabase db;
  // Initialised from db, so it must be declared after it: members are built in declaration order
  // and destroyed in reverse.
  smart_ptr<fbl::zsql::I_DataSource> source = db.OpenSQLite();
};

TEST_F(ControlFactory, TypeNames) {
  struct Case {
    const wchar_t* type;
    int32_t kind;  // kKindNone: no control
  } cases[] = {
      {L"label", kKindLabel},          {L"Label", kKindLabel},           {L"LABEL", kKindLabel},
      {L"expression", kKindExpression}, {L"groupheader", kKindGroupHeader}, {L"field", kKindField},
      {L"crosstab", kKindNone},        {L"button", kKindNone},           {L"form", kKindNone},
      {L"panel", kKindNone},           {L"", kKindNone},
  };
  // Type names match in any letter case. A name that yields no control must not stop the load, so
  // the report still exists and its log can be read.
  for (const Case& c : cases) {
    ReportPtr report = Load(DefinitionBuilder().Control(L"C1", c.type, {{L"name", L"x"}}));
    const ZReportData& data = *Engine(report).data;
    if (c.kind == kKindNone) {
      EXPECT_TRUE(data.controls.empty()) << c.type;
      // Compared in full: one message, quoting the type as it was written. For the empty type the
      // text simply ends after the colon and space.
      EXPECT_EQ(report->TakeLogs().wstr(), L"!Page 1: Unknown control type: " + std::wstring(c.type) + L"\n");
    } else {
      ASSERT_EQ(data.controls.size(), 1u) << c.type;
      // A group header is listed among the controls like a label; the report band is not, as a
      // later test shows.
      EXPECT_EQ(data.controls[0]->get_Type(), c.kind) << c.type;
      EXPECT_EQ(report->TakeLogs().wstr(), L"") << c.type;
    }
  }
}

// Each drawable kind is made as its own class, so it draws itself instead of the base's note.
TEST_F(ControlFactory, DrawableKindsGetTheirOwnClasses) {
  struct Case {
    const wchar_t* type;
    // The lambdas capture nothing, so they convert to plain function pointers and fit in the
    // table. A null result of the dynamic_cast means the control is of another class.
    bool (*isClass)(const ZControl*);
  } cases[] = {
      {L"label", [](const ZControl* c) { return dynamic_cast<const ZControl_Label*>(c) != nullptr; }},
      {L"line", [](const ZControl* c) { return dynamic_cast<const ZControl_Line*>(c) != nullptr; }},
      {L"rect", [](const ZControl* c) { return dynamic_cast<const ZControl_Rect*>(c) != nullptr; }},
      {L"circle", [](const ZControl* c) { return dynamic_cast<const ZControl_Circle*>(c) != nullptr; }},
      {L"shape", [](const ZControl* c) { return dynamic_cast<const ZControl_Shape*>(c) != nullptr; }},
      {L"picture", [](const ZControl* c) { return dynamic_cast<const ZControl_Picture*>(c) != nullptr; }},
      {L"field", [](const ZControl* c) { return dynamic_cast<const ZRP_Control_FieldLabel*>(c) != nullptr; }},
      {L"fieldbool", [](const ZControl* c) { return dynamic_cast<const ZRP_Control_FieldBool*>(c) != nullptr; }},
      {L"fieldpict", [](const ZControl* c) { return dynamic_cast<const ZRP_Control_FieldPicture*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    ReportPtr report = Load(DefinitionBuilder().Control(L"C1", c.type, {{L"name", L"x"}}));
    const ZReportData& data = *Engine(report).data;
    ASSERT_EQ(data.controls.size(), 1u) << c.type;
    EXPECT_TRUE(c.isClass(data.controls[0].get())) << c.type;
  }
}

TEST_F(ControlFactory, TheReportKeepsOnePictureCache) {
  ReportPtr report = Load(DefinitionBuilder());
  ZReport& engine = Engine(report);
  ASSERT_NE(engine.get_BitmapCache(), nullptr);
  // Two calls must give the same object; a cache made anew on request would pass the null check
  // above but fail here.
  EXPECT_EQ(engine.get_BitmapCache(), engine.get_BitmapCache());
}

TEST_F(ControlFactory, TheLastReportBandCountsAndSetsTheLabelFlag) {
  // The second report band replaces the first, both in name and in label flag. Its kind is still
  // kKindReport: reportlabel differs by the flag, not by a kind of its own.
  ReportPtr label = Load(DefinitionBuilder()
                             .Control(L"C1", L"report", {{L"name", L"first"}})
                             .Control(L"C2", L"reportlabel", {{L"name", L"second"}}));
  EXPECT_TRUE(Engine(label).settings.labelReport);
  EXPECT_EQ(Engine(label).get_Name(), L"second");
  EXPECT_EQ(Engine(label).data->reportBand->get_Type(), kKindReport);
  EXPECT_TRUE(Engine(label).data->controls.empty()) << "bands of the report stay apart";

  // The reverse order shows that the flag is cleared again, not just set, when a plain report band
  // follows.
  ReportPtr plain = Load(DefinitionBuilder().Control(L"C1", L"reportlabel", {}).Control(L"C2", L"Report", {}));
  EXPECT_FALSE(Engine(plain).settings.labelReport);
}

TEST_F(ControlFactory, ComputedColumnRegister) {
  // Nine controls lead to three columns. C1 registers the CASE form and C2 shares it; C3 and C4
  // name the cursor column paid and need none. C5 has no expression after its equals sign, C6
  // registers amount - 1 and C7 shares it, C8 names the cursor column item, and C9 registers the
  // last.
  ReportPtr report = Load(DefinitionBuilder()
                              .Control(L"C1", L"field", {{L"print_if", L"amount > 50"}})
                              .Control(L"C2", L"label", {{L"print_if", L"amount > 50"}})
                              .Control(L"C3", L"label", {{L"print_if", L"paid"}})
                              .Control(L"C4", L"label", {{L"print_if", L"{SQL}paid"}})
                              .Control(L"C5", L"expression", {{L"name", L"e1"}, {L"label", L"="}})
                              .Control(L"C6", L"expression", {{L"name", L"e2"}, {L"label", L"=amount - 1"}})
                              .Control(L"C7", L"expression", {{L"name", L"e3"}, {L"label", L"{SQL}amount - 1"}})
                              .Control(L"C8", L"expression", {{L"name", L"e4"}, {L"label", L"{SQL}item"}})
                              .Control(L"C9", L"expression", {{L"name", L"e5"}, {L"label", L"=amount * amount"}}));
  ZReport& engine = Engine(report);
  EXPECT_EQ(engine.query.computedColumns,
            (ZComputedColumns{{L"InternalReportField0", L"CASE WHEN (amount > 50) THEN 1 ELSE 0 END"},
                              {L"InternalReportField1", L"amount - 1"},
                              {L"InternalReportField2", L"amount * amount"}}));
  // The counter holds the number of the next name, so it is 3 after names 0 to 2.
  EXPECT_EQ(engine.query.computedCounter, 3);
  const auto field = [&](size_t i) {
    // The static cast is valid for indexes 4 to 8 only, where the definition has its expression
    // controls.
    return static_cast<ZControl_Expression&>(*engine.data->controls[i]).get_FieldName();
  };
  EXPECT_EQ(field(4), L"") << "a lone '=' registers nothing";
  EXPECT_EQ(field(5), L"InternalReportField1");
  EXPECT_EQ(field(6), L"InternalReportField1") << "the same expression shares its column";
  EXPECT_EQ(field(7), L"item") << "a cursor column is used as it is";
  EXPECT_EQ(field(8), L"InternalReportField2");

  // Registering goes on where loading stopped; names are never reused.
  const ZColumnNames columns = {L"region"};
  EXPECT_EQ(AddComputedColumn(engine, L"region", columns), L"region");
  EXPECT_EQ(AddConditionColumn(engine, L"region", columns), L"region");
  // The condition is wrapped in its CASE form before the comparison, so it finds the column that
  // C1 registered during loading.
  EXPECT_EQ(AddConditionColumn(engine, L"amount > 50", columns), L"InternalReportField0");
  EXPECT_EQ(AddComputedColumn(engine, L"amount / 2", columns), L"InternalReportField3");
  // Two spaces before the slash make a different text, hence a new column, although the value
  // would be the same.
  EXPECT_EQ(AddComputedColumn(engine, L"amount  / 2", columns), L"InternalReportField4") << "compared exactly";
}

TEST_F(ControlFactory, ConditionalFormatBlocks) {
  const std::wstring cond = TreeXml({{L"/EXP0/Enabled", L"1"}, {L"/EXP0/Expression", L"paid = 1"},
                                     {L"/EXP5/Enabled", L"1"}, {L"/EXP5/Expression", L"paid = 1"},
                                     {L"/EXP2/Enabled", L"1"}, {L"/EXP2/Kind", L"0"},
                                     {L"/EXP3/Enabled", L"1"}, {L"/EXP3/Kind", L"2"},
                                     {L"/EXP4/Enabled", L"1"}, {L"/EXP4/Expression", L"{JS}this.value > 1"}});
  // Block 1 is missing altogether, which does not end the reading: blocks 2, 3 and 4 are still
  // looked at, and 3 and 4 become rules 0 and 1.
  ReportPtr report = Load(DefinitionBuilder().Control(L"C1", L"field", {{L"^cond", cond}}));
  const std::vector<ZConditionalFormat>& rules = Engine(report).data->controls[0]->get_Rules();
  ASSERT_EQ(rules.size(), 2u) << "blocks 0 and 5 are not read; kind 0 without expression is skipped";
  EXPECT_EQ(rules[0].kind, 2);
  EXPECT_EQ(rules[1].script, L"this.value > 1") << "kept as text, compiled by the control";
  // Blocks 0 and 5 carry the condition paid = 1. Had either been read, its column would show up
  // here.
  EXPECT_TRUE(Engine(report).query.computedColumns.empty());
}

// Controls at one position keep their design order, so a control at a strip's own corner
// belongs to the band whose strip comes first.
TEST_F(ControlFactory, EqualPositionsKeepDesignOrder) {
  const zrtest::Entries at = {{L"position", L"0;100"}, {L"size", L"840;10"}};
  ReportPtr before = Load(DefinitionBuilder()
                              .Control(L"A", L"reportbody", at)
                              .Control(L"B", L"label", {{L"name", L"x"}, {L"position", L"0;100"}}));
  ASSERT_EQ(Engine(before).data->controls.size(), 2u);
  // The strip was met first, so the label at the same corner already has a band to belong to.
  EXPECT_EQ(Engine(before).data->controls[1]->get_Area(), Engine(before).data->reportBody);

  ReportPtr after = Load(DefinitionBuilder()
                             .Control(L"A", L"label", {{L"name", L"x"}, {L"position", L"0;100"}})
                             .Control(L"B", L"reportbody", at));
  EXPECT_EQ(Engine(after).data->controls[0]->get_Type(), kKindLabel);
  // Here the label comes before any strip has been met, so it stays without a band.
  EXPECT_EQ(Engine(after).data->controls[0]->get_Area(), nullptr);
}

// "{JS}" texts compile at load under the control's name; one that does not compile is
// logged with that name and leaves no computed column behind.
TEST_F(ControlFactory, ScriptsCompileAtLoadUnderTheControlsName) {
  // One script that compiles and one that breaks off after the plus sign, in a condition and in an
  // expression.
  ReportPtr report = Load(DefinitionBuilder()
                              .Control(L"C1", L"label", {{L"name", L"Price"}, {L"print_if", L"{JS}true"}})
                              .Control(L"C2", L"expression", {{L"name", L"Total"}, {L"label", L"{JS}1 +"}}));
  EXPECT_TRUE(Engine(report).query.computedColumns.empty());
  const std::wstring log = report->TakeLogs().wstr();
  // A search backwards from position 0 can match only at the start, so this tests that the log
  // begins with the text. What follows is the script engine's wording and is left open.
  EXPECT_EQ(log.rfind(L"!Page 1: Total: SyntaxError", 0), 0u) << log;
  EXPECT_EQ(log.find(L"Price"), std::wstring::npos) << log;
}

}  // namespace
