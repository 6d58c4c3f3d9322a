/*
 * Runs scripts attached to the controls and events of a report and checks what they change. A
 * definition is built, joined with the sales records into a report, and generated; the tests then
 * look at the placed texts, the stored properties or the log. Asking for the page count or the
 * layout sets generation going, and marking the engine dirty makes the next page count generate
 * again. Scripts evaluated afterwards see the same report, and what they put on globalThis is
 * still there for later scripts. Logs are taken before a step whose messages matter, so that older
 * ones do not mix in.
 */
#include <gtest/gtest.h>

#include "engine/ReportData.h"
#include "tests/engine/GenerationSupport.h"
#include "tests/script/ScriptSupport.h"

namespace {

using zrtest::Engine;
using zrtest::Evaluate;
using zrtest::EventScript;
using zrtest::ReportPtr;

// One body band over the sales records, with controls whose scripts decide per record what
// they show and whether they print.
zrtest::DefinitionBuilder ScriptedBody() {
  // A text beginning with {JS} is a script whose last expression is the result; $F(item) without
  // it is a plain field expression. In the events, this is the control and this.instance is its
  // placement for the current record. The post_place script changes a text already placed, while
  // the pre_place script decides whether to print at all.
  zrtest::DefinitionBuilder definition = zrtest::SalesDefinition();
  definition.Control(L"C02_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;0"}, {L"size", L"840;10"}})
      .Control(L"C03_Item", L"expression",
               {{L"name", L"Item"}, {L"label", L"$F(item)"}, {L"position", L"20;12"}, {L"size", L"100;20"}})
      .Control(L"C04_Double", L"expression",
               {{L"name", L"Double"}, {L"label", L"{JS}let a = $F('amount'); a * 2"}, {L"position", L"130;12"},
                {L"size", L"100;20"}})
      .Control(L"C05_Big", L"label",
               {{L"name", L"Big"}, {L"label", L"big"}, {L"print_if", L"{JS}$F('amount') >= 90"},
                {L"position", L"240;12"}, {L"size", L"100;20"}})
      .Control(L"C06_Note", L"expression",
               {{L"name", L"Note"}, {L"label", L"plain"}, {L"position", L"350;12"}, {L"size", L"100;20"},
                {L"post_place", EventScript(L"if ($F('item') == 'Pears') this.instance.value = 'changed:' + this.label")}})
      .Control(L"C07_Paid", L"label",
               {{L"name", L"Paid"}, {L"label", L"paid"}, {L"position", L"460;12"}, {L"size", L"100;20"},
                {L"pre_place", EventScript(L"const i = this.instance; i.print = $F('paid') == 1")}});
  // The builder is handed back unbuilt, so a test can still replace single properties through
  // Value.
  return definition;
}

// The order by rowid fixes the sequence of the records, on which the expected lists of texts
// depend.
constexpr wchar_t kQuery[] = L"SELECT region, item, amount, paid FROM sales ORDER BY rowid";

class ControlScripts : public ::testing::Test {
 protected:
  // Belongs to the fixture and so outlives the report, which is a local of the test body.
  zrtest::SalesDatabase sales;
};

TEST_F(ControlScripts, ScriptsDecideTextsAndPrintingPerRecord) {
  ReportPtr report = zrtest::SalesReport(sales, ScriptedBody(), kQuery);
  const std::vector<zrtest::Placed> layout = zrtest::Layout(report);
  using Texts = std::vector<std::wstring>;
  EXPECT_EQ(zrtest::TextsOf(layout, L"Item"), (Texts{L"Apples", L"Pears", L"Figs", L"Plums", L"Dates", L"Limes"}));
  // Twice the amounts 120, 80, 45, 60, 95 and 30, in record order.
  EXPECT_EQ(zrtest::TextsOf(layout, L"Double"), (Texts{L"240", L"160", L"90", L"120", L"190", L"60"}));
  EXPECT_EQ(zrtest::TextsOf(layout, L"Big").size(), 2u) << "Apples 120 and Dates 95";
  // The script writes to the instance, not to the control, so the change made for Pears does not
  // carry over to Figs.
  EXPECT_EQ(zrtest::TextsOf(layout, L"Note"), (Texts{L"plain", L"changed:plain", L"plain", L"plain", L"plain", L"plain"}));
  EXPECT_EQ(zrtest::TextsOf(layout, L"Paid").size(), 4u) << "four records are paid";
  // A script that fails leaves a message, so an empty log shows that they all ran through.
  EXPECT_EQ(zrtest::WithoutHeadings(report->TakeLogs().wstr()), L"");
}

TEST_F(ControlScripts, ProxiesReadAndStoreControlProperties) {
  ReportPtr report = zrtest::SalesReport(sales, ScriptedBody(), kQuery);
  report->TakeLogs();
  struct Case {
    const wchar_t* script;
    const wchar_t* value;
  };
  // The cases share one report and run in order, so their writes stay. A property never set reads
  // as null, which is why typeof gives object for a name that merely begins with instance. A
  // symbol gives undefined and an empty name throws. The in operator does not look up report
  // properties, and a has function put on Object.prototype must not start acting as a trap of the
  // proxy.
  const Case cases[] = {
      {L"Object.keys(report.controls).join()", L"Sales,Body,Item,Double,Big,Note,Paid"},
      {L"report.controls.Item.label", L"$F(item)"},
      {L"const c = report.controls.Item; c.transparent = true; c.transparent === 1", L"true"},
      {L"const c = report.controls.Item; c.left = 2.5; c.left", L"2.5"},
      {L"const c = report.controls.Item; c.left = 3; c.left === 3", L"true"},
      {L"report.controls.Item.fore_color = 'FF0000'; report.controls.Item.fore_color", L"FF0000"},
      {L"report.controls.Item.neverSet === null", L"true"},
      {L"report.controls.Item[Symbol.iterator] === undefined", L"true"},
      {L"try { report.controls.Item[''] } catch (e) { e.message }", L"Expected non-empty name!"},
      {L"'label' in report.controls.Item", L"false"},
      {L"JSON.stringify(report.controls.Item.instance)", L"{}"},
      {L"typeof report.controls.Item.instanceOfSomething", L"object"},
      {L"const h = Object.getPrototypeOf(report.controls); h === Object.prototype", L"true"},
      {L"Object.prototype.has = () => true; const r = 'label' in report.controls.Item; delete Object.prototype.has; r",
       L"false"},
  };
  for (const Case& c : cases) {
    const zrtest::Evaluated run = Evaluate(report, c.script);
    EXPECT_EQ(run.value, c.value) << c.script << "\n" << run.log;
  }
  const LT::LSceneProperty* left = Engine(report).data->controls[1]->FindProperty(L"left");
  ASSERT_NE(left, nullptr);
  // The stored type follows the latest write: left was 2.5 and then 3, and ends as an integer. A
  // boolean is kept as an integer too, so the script read transparent back as 1.
  EXPECT_EQ(left->GetType(), LT::LSceneProperty::kInt);
  const LT::LSceneProperty* transparent = Engine(report).data->controls[1]->FindProperty(L"transparent");
  ASSERT_NE(transparent, nullptr);
  EXPECT_EQ(transparent->GetType(), LT::LSceneProperty::kInt);
}

// A control named like the prototype key is just a key of report.controls.
TEST_F(ControlScripts, ControlNamesAreDefinedNotAssigned) {
  zrtest::DefinitionBuilder definition = zrtest::SalesDefinition();
  definition.Control(L"C02_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;0"}, {L"size", L"840;10"}})
      .Control(L"C03_A", L"label", {{L"name", L"__proto__"}, {L"label", L"a"}, {L"position", L"20;12"}, {L"size", L"50;20"}})
      .Control(L"C04_B", L"label", {{L"name", L"Twin"}, {L"label", L"first"}, {L"position", L"80;12"}, {L"size", L"50;20"}})
      .Control(L"C05_C", L"label", {{L"name", L"Twin"}, {L"label", L"second"}, {L"position", L"140;12"}, {L"size", L"50;20"}});
  ReportPtr report = zrtest::SalesReport(sales, definition, kQuery);
  // Plain assignment to this key would swap the prototype of report.controls instead of adding an
  // entry. The first half of the script would then be false, although the label could still be
  // read.
  EXPECT_EQ(Evaluate(report, L"const c = report.controls; Object.getPrototypeOf(c) === Object.prototype && c['__proto__'].label").value,
            L"a");
  EXPECT_EQ(Evaluate(report, L"report.controls.Twin.label").value, L"second") << "the later control wins";
  EXPECT_EQ(Evaluate(report, L"Proxy = null; report.controls.Twin.label").value, L"second")
      << "proxies come from the Proxy the context began with";
}

// Objects a script keeps in the shared context: an instance object stays valid (it holds
// its instance), and anything of a report that is gone answers with an error.
TEST_F(ControlScripts, KeptObjectsNeverReachWhatIsGone) {
  zrtest::DefinitionBuilder definition = ScriptedBody();
  // Replaces the event of the Item control. The condition holds for the first record alone, so the
  // kept instance is the one of Apples.
  definition.Value(L"/Controls/C03_Item/Properties/post_place",
                   EventScript(L"if ($F('item') == 'Apples') { globalThis.kept = this.instance; globalThis.keptControl = this; }"));
  ReportPtr report = zrtest::SalesReport(sales, definition, kQuery);
  ASSERT_GT(report->get_PageCount(), 0u);
  EXPECT_EQ(Evaluate(report, L"kept.value + ':' + keptControl.label").value, L"Apples:$F(item)");
  // A second generation makes new instances; the kept one still answers its own record.
  Engine(report).dirty = true;
  ASSERT_GT(report->get_PageCount(), 0u);
  EXPECT_EQ(Evaluate(report, L"kept.value").value, L"Apples");

  Engine(report).Scripts().Detach();  // what the report's end does
  // After the detach the three kinds of object answer with different errors: the instance names
  // its record, the control gives the internal error, and the report finds no source.
  EXPECT_EQ(Evaluate(report, L"try { kept.value } catch (e) { e.message }").value, L"The control's record is gone.");
  EXPECT_EQ(Evaluate(report, L"try { keptControl.label } catch (e) { e.message }").value, L"Internal error!");
  EXPECT_EQ(Evaluate(report, L"try { report.name } catch (e) { e.message }").value, L"None source report.");
}

TEST_F(ControlScripts, ReportEventsRunWithTheGlobalThis) {
  zrtest::DefinitionBuilder definition = ScriptedBody();
  // A var in an event script becomes a global, which is how post_build can read builds. The count
  // starts from 0 when the global is not there yet, so post 1 in the log means that pre_build ran
  // once before it.
  definition.Value(L"/Controls/C01_Sales/Properties/pre_build",
                   EventScript(L"report.log('pre ' + (this === globalThis)); var builds = (globalThis.builds || 0) + 1"));
  definition.Value(L"/Controls/C01_Sales/Properties/post_build", EventScript(L"report.log('post ' + builds)"));
  ReportPtr report = zrtest::SalesReport(sales, definition, kQuery);
  // Messages from report.log are dropped while logging is off, so it is switched on before the
  // page count starts the generation.
  report->put_LogEnabled(true);
  report->TakeLogs();
  ASSERT_GT(report->get_PageCount(), 0u);
  const std::wstring log = zrtest::WithoutHeadings(report->TakeLogs().wstr());
  EXPECT_NE(log.find(L"pre true"), std::wstring::npos) << log;
  EXPECT_NE(log.find(L"post 1"), std::wstring::npos) << log;
}

}  // namespace
