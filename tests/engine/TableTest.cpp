// Tables: the layout arithmetic, the generated definition (escaping, names, summaries,
// margins) read back by the tree, and tables of orders per customer over SQLite.
#include <gtest/gtest.h>

#include "LT/tree/LContainer.h"
#include "support/MasterDetail.h"
#include "engine/ReportData.h"
#include "engine/TableControl.h"
#include "engine/TableTemplate.h"
#include "support/LocaleGuard.h"

namespace {

using namespace zrtest;


// Reduces the spans to offset and size pairs, in column order, so that a whole layout compares
// with one literal and a failure prints its numbers.
std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<ZTableSpan>& spans) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const ZTableSpan& s : spans) out.push_back({s.offset, s.size});
  return out;
}

// The third argument is the width of a grid line: one line before the first span, one between
// neighbours and one after the last. Three columns in 100 units thus leave 100 - 4 = 96, and each
// span starts at the previous offset + size + 1: 1, 34, 67.
TEST(TableLayout, SharesByWeight) {
  using P = std::vector<std::pair<int32_t, int32_t>>;
  // 96 units among three equal weights: 32 each (the first two truncated, the last the rest).
  EXPECT_EQ(Pairs(LayoutTableColumns({3333, 3333, 3333}, 100, 1)), (P{{1, 32}, {34, 32}, {67, 32}}));
  // 101 - 4 = 97 units: a third is 32.33, truncated to 32 twice, and the last column takes the
  // rest, 97 - 64 = 33. The sizes and lines therefore add up to the full width.
  EXPECT_EQ(Pairs(LayoutTableColumns({1, 1, 1}, 101, 1)), (P{{1, 32}, {34, 32}, {67, 33}}));
  // Without grid lines nothing is taken off: 30 units split 2 to 1 are 20 and 10, and the second
  // column starts right where the first ends.
  EXPECT_EQ(Pairs(LayoutTableColumns({2, 1}, 30, 0)), (P{{0, 20}, {20, 10}}));
  // Rows round: 28 units as 9.33 -> 9 and the rest 19.
  EXPECT_EQ(Pairs(LayoutTableRows({1, 2}, 31, 1)), (P{{1, 9}, {11, 19}}));
  // 8 units less three lines leave 5: the first row is 2.5 rounded to 3, the last gets the
  // remaining 2 and starts at 1 + 3 + 1 = 5. Columns would truncate here, so the two functions are
  // not interchangeable.
  EXPECT_EQ(Pairs(LayoutTableRows({1, 1}, 8, 1)), (P{{1, 3}, {5, 2}})) << "2.5 rounds up";
  EXPECT_TRUE(LayoutTableColumns({0, 0}, 100, 1).empty());
  // One unit less two lines is -1; the size is held at 0 while the offset still counts the first
  // line.
  EXPECT_EQ(Pairs(LayoutTableColumns({1}, 1, 1)), (P{{1, 0}})) << "no room: no negative size";
}

TEST(TableTemplate, EscapingPlaceholdersAndNumbers) {
  // Line breaks and tabs become character references because an XML parser normalizes literal ones
  // in an attribute value to spaces; the reference brings the character back.
  EXPECT_EQ(EscapeXmlText(L"a\"b&c'd<e>f\ng\th"), L"a&quot;b&amp;c&apos;d&lt;e&gt;f&#10;g&#9;h");
  // A value holding a placeholder stays as it is: one pass.
  EXPECT_EQ(FillPlaceholders(L"$$$A$$$-$$$B$$$-$$$C$$$", {{L"A", L"$$$B$$$"}, {L"B", L"b"}}), L"$$$B$$$-b-$$$C$$$");
  // The first three dollars do not pair with the next three as a placeholder of empty name: they
  // stay as text, and the $$$A$$$ after them is replaced.
  EXPECT_EQ(FillPlaceholders(L"x$$$$$$A$$$", {{L"A", L"1"}}), L"x$$$1");
  LocaleGuard comma("de_DE.UTF-8");
  EXPECT_EQ(FixedSix(0.75), L"0.750000") << "never the locale's decimal comma";
  // Blanks before the name and its case do not matter. An unknown name gives -1 and not 0, since 0
  // is already the type of Avg.
  EXPECT_EQ(SummaryTypeOfFunction(L" SUM"), 4);
  EXPECT_EQ(SummaryTypeOfFunction(L"Avg"), 0);
  EXPECT_EQ(SummaryTypeOfFunction(L"median"), -1);
}

// A customers report with a table named Orders; `properties` beside the query and link.
ReportPtr TableReport(const MasterDetailData& data, Entries properties, bool linked = true) {
  Entries table = {{L"print_if_empty", L"0"}};
  if (linked) {
    table.push_back({L"^query_text", QueryBinding(kOrdersQuery)});
    // Pairs the customer's id with the order's customer_id, so that the table's query is narrowed
    // to the current customer's orders.
    table.push_back({L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})});
  }
  table.insert(table.end(), properties.begin(), properties.end());
  return MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"table", table));
}

// Returns the first table among the controls. The reference points into the report, so the caller
// must keep its ReportPtr alive; a missing table throws, which ends the test instead of handing on
// a null.
ZControl_Table& TableOf(const ReportPtr& report) {
  for (const auto& control : Engine(report).data->controls) {
    if (auto* table = dynamic_cast<ZControl_Table*>(control.get())) return *table;
  }
  throw std::runtime_error("no table");
}

// The generated definition read back: control node name -> its properties.
std::map<std::wstring, std::map<std::wstring, std::wstring>> ReadBack(const std::wstring& definition) {
  LT::LContainer tree;
  const LT::XmlLoadResult loaded = tree.LoadXml(definition);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one.
  EXPECT_TRUE(loaded) << loaded.Describe();
  std::map<std::wstring, std::map<std::wstring, std::wstring>> controls;
  tree.SetCurrentPath(L"/Controls");
  for (const std::wstring& node : tree.GetNodeNames(true)) {
    tree.SetCurrentPath(L"/Controls/" + node + L"/Properties");
    // The entry is made even for a control without properties, so contains() on the result tells
    // whether the control exists. Reading an absent control with [] in a test adds it, so size()
    // has to be checked before such reads.
    auto& properties = controls[node];
    for (const std::wstring* key : tree.GetValueKeys()) properties[LT::LContainer::GetNameFromPath(*key)] = tree.GetString(*key);
    tree.SetCurrentPath(L"/Controls/" + node);
    // The parentheses keep the node's Type apart from a property named type: a summary cell has
    // both, "summary" here and the number of its function there.
    properties[L"(type)"] = tree.GetString(L"Type");
    tree.SetCurrentPath(L"/Controls");
  }
  return controls;
}

// Generates the definition three times from one table: with the defaults, without a grid, then
// with grid, border, footer and totals but no header. Each call of FillTableReportTemplate has to
// follow the properties as they stand at that moment.
TEST(TableTemplate, DefaultColumnsAndMargins) {
  MasterDetailData data(kCustomers);
  ReportPtr report = TableReport(data, {});
  auto controls = ReadBack(TableOf(report).FillTableReportTemplate());
  for (const wchar_t* name : {L"header0", L"header1", L"header2", L"body0", L"body1", L"body2", L"columnheader",
                              L"reportbody", L"columnfooter", L"reportfooter", L"table_sub_report"}) {
    EXPECT_TRUE(controls.contains(name)) << name;
  }
  EXPECT_EQ(controls.size(), 11u) << "no footer or total cells by default";
  EXPECT_EQ(controls[L"header1"][L"label"], L"Header B");
  EXPECT_EQ(controls[L"header1"][L"back_color"], L"CCCCCC00");
  EXPECT_EQ(controls[L"body2"][L"value"], L"C");
  EXPECT_EQ(controls[L"body2"][L"(type)"], L"expression");
  EXPECT_EQ(controls[L"columnheader"][L"margin_top"], L"0.250000");
  EXPECT_EQ(controls[L"reportbody"][L"margin_top"], L"-0.500000");
  // Width 760, g 1: 756 shared as 252 each; cells widened over the grid lines; the body's
  // cells stand below its strip.
  const int bodyY = std::stoi(controls[L"reportbody"][L"position"].substr(2));
  // A position reads "x;y". The strip is 16 high, so the cells of the body begin at its y plus 16.
  EXPECT_EQ(controls[L"body0"][L"position"], L"0;" + std::to_wstring(bodyY + 16));
  // The layout puts the second column at 1 + 252 + 1 = 254. Widening by one grid line on either
  // side moves it to 253 and makes it 252 + 2 = 254 wide, so that neighbouring cells share the
  // line between them.
  EXPECT_EQ(controls[L"body1"][L"position"].substr(0, 4), L"253;");
  EXPECT_EQ(controls[L"body2"][L"size"].substr(0, 4), L"254;");

  ZControl_Table& table = TableOf(report);
  table.SetProperty(L"show_grid", LT::LSceneProperty(std::wstring(L"0")));
  controls = ReadBack(table.FillTableReportTemplate());
  EXPECT_EQ(controls[L"columnheader"][L"margin_top"], L"0");
  // The sign stays in front of a zero margin: the text is compared here, not the number.
  EXPECT_EQ(controls[L"reportbody"][L"margin_top"], L"-0");
  EXPECT_EQ(controls[L"body0"][L"^border"], L"0");
  table.SetProperty(L"show_grid", LT::LSceneProperty(std::wstring(L"1")));
  table.SetProperty(L"border_size", LT::LSceneProperty(std::wstring(L"1")));
  table.SetProperty(L"has_footer", LT::LSceneProperty(std::wstring(L"1")));
  table.SetProperty(L"has_total", LT::LSceneProperty(std::wstring(L"1")));
  table.SetProperty(L"has_header", LT::LSceneProperty(std::wstring(L"0")));
  controls = ReadBack(table.FillTableReportTemplate());
  EXPECT_EQ(controls[L"columnheader"][L"margin_top"], L"0.500000");
  EXPECT_EQ(controls[L"columnfooter"][L"margin_top"], L"-0.750000");
  EXPECT_EQ(controls[L"reportfooter"][L"margin_top"], L"-0.750000");
  EXPECT_FALSE(controls.contains(L"header0"));
  // Without header cells the body moves up to y 16, and its cells, 16 below the strip's top, to
  // 32.
  EXPECT_EQ(controls[L"reportbody"][L"position"], L"0;16");
  EXPECT_EQ(controls[L"body0"][L"position"].substr(controls[L"body0"][L"position"].find(L';')), L";32");
  EXPECT_EQ(controls[L"total1"][L"label"], L"Total B");
}

TEST(TableTemplate, CellsNamesSummariesAndHostileTexts) {
  MasterDetailData data(kCustomers);
  Entries columns;
  // Ten body cells give the names two digits, body00 to body09: the padding follows the count of
  // cells, not the highest index. The five header cells are counted on their own and keep one
  // digit.
  for (int i = 0; i < 10; ++i) columns.push_back({L"/body/c" + std::to_wstring(i) + L"/expression", L"x"});
  columns.push_back({L"/header/a/expression", L"line\nand & more"});
  columns.push_back({L"/header/a/align", L"36"});
  columns.push_back({L"/header/b/align", L"5"});
  columns.push_back({L"/header/b/pattern", L"0.00\" %\""});
  // Put in unescaped, this text would close its attribute and element and open another node under
  // Controls, which ReadBack would list as "injected". Escaped, it comes back as the font's plain
  // text, quote included.
  columns.push_back({L"/header/b/font", L"Evil\"/><injected><Type value=\"line\"/></injected><x a=\""});
  // Kind 1 makes the cell a summary: the expression is split at the parenthesis into a function,
  // stored as the type number, and its argument, stored as the value.
  columns.push_back({L"/header/c/expression", L"Sum(Amount)"});
  columns.push_back({L"/header/c/kind", L"1"});
  columns.push_back({L"/header/d/expression", L"COUNT( id )"});
  columns.push_back({L"/header/d/kind", L"1"});
  columns.push_back({L"/header/e/expression", L"median(x)"});
  columns.push_back({L"/header/e/kind", L"1"});
  ReportPtr report = TableReport(data, {{L"columns", TreeXml(columns)}, {L"name", L"T"}});
  report->put_LogEnabled(true);
  auto controls = ReadBack(TableOf(report).FillTableReportTemplate());
  EXPECT_TRUE(controls.contains(L"body00"));
  EXPECT_TRUE(controls.contains(L"body09"));
  EXPECT_FALSE(controls.contains(L"injected")) << "a font text cannot add controls";
  EXPECT_EQ(controls[L"header0"][L"label"], L"line\nand & more");
  EXPECT_EQ(controls[L"header0"][L"align_horizontal"], L"2");
  EXPECT_EQ(controls[L"header0"][L"align_vertical"], L"2");
  EXPECT_EQ(controls[L"header1"][L"align_horizontal"], L"0");
  EXPECT_EQ(controls[L"header1"][L"align_vertical"], L"1");
  EXPECT_EQ(controls[L"header1"][L"pattern"], L"0.00\" %\"");
  EXPECT_EQ(controls[L"header1"][L"font"].substr(0, 6), L"Evil\"/");
  EXPECT_EQ(controls[L"header2"][L"(type)"], L"summary");
  EXPECT_EQ(controls[L"header2"][L"type"], L"4");
  EXPECT_EQ(controls[L"header2"][L"value"], L"Amount");
  EXPECT_EQ(controls[L"header3"][L"type"], L"1");
  // Blanks before the argument are dropped, those after it stay.
  EXPECT_EQ(controls[L"header3"][L"value"], L"id ");
  // The -1 for median must not slip through as type 0, which would print an average. The cell
  // falls back to an empty expression and the log names the table and the text.
  EXPECT_EQ(controls[L"header4"][L"(type)"], L"expression") << "an unknown function is no average";
  EXPECT_EQ(controls[L"header4"][L"value"], L"");
  EXPECT_NE(report->TakeLogs().wstr().find(L"Unknown summary function in table 'T': median(x)"), std::wstring::npos);
  // Nine cells: one digit.
  columns.erase(columns.begin() + 9);
  // Entry 9 was /body/c9, since the ten body entries went in first: c0 to c8 remain and the header
  // cells are untouched.
  ReportPtr nine = TableReport(data, {{L"columns", TreeXml(columns)}});
  controls = ReadBack(TableOf(nine).FillTableReportTemplate());
  EXPECT_TRUE(controls.contains(L"body8"));
  EXPECT_FALSE(controls.contains(L"body08"));
}

// The cells of a row are told apart by a and b, and the generated names count them from 0: body0
// shows the id, total1 the sum of the amounts.
Entries OrderColumns() {
  return {{L"/header/a/expression", L"Order"}, {L"/header/b/expression", L"Amount"},
          {L"/body/a/expression", L"$F(id)"},  {L"/body/b/expression", L"$F(amount)"},
          {L"/total/a/expression", L"Total"},  {L"/total/b/expression", L"Sum(amount)"},
          {L"/total/b/kind", L"1"}};
}

// Joins each placed text with its customer, so that orders printed under the wrong customer fail
// the comparison too. The separator has to match the one the SQL helper writes: " / " for orders,
// ": " for subtotals.
std::vector<std::wstring> Shown(const std::vector<Placed>& lines, const std::wstring& control, const wchar_t* join) {
  std::vector<std::wstring> out;
  for (const PlacedOrder& o : PlacedOrders(lines, control)) out.push_back(o.customer + join + o.order);
  return out;
}

// The expected lines are queried from the same SQLite file, so the printed orders and totals are
// checked against the database and not against constants.
TEST(Table, OrdersPerCustomerWithSqlTotals) {
  MasterDetailData data(kCustomers);
  ReportPtr report = TableReport(data, {{L"columns", TreeXml(OrderColumns())}, {L"has_total", L"1"}});
  report->get_PageCount();
  const std::vector<Placed> lines = Layout(report);
  EXPECT_EQ(Shown(lines, L"body0", L" / "), SqlOrders(data.file));
  EXPECT_EQ(Shown(lines, L"total1", L": "), SqlSubtotals(data.file));
  EXPECT_EQ(TextsOf(lines, L"header0").size(), 3u) << "a header for each customer with orders";
}

// A property change marks the engine dirty and the next get_PageCount generates again. The rebuilt
// table must still have its query and link, or the order lines would be missing from the second
// layout.
TEST(Table, RebuiltAfterAPropertyChangeKeepsItsQuery) {
  MasterDetailData data(kCustomers);
  ReportPtr report = TableReport(data, {{L"columns", TreeXml(OrderColumns())}});
  report->get_PageCount();
  EXPECT_TRUE(TextsOf(Layout(report), L"total1").empty());
  TableOf(report).SetProperty(L"has_total", LT::LSceneProperty(std::wstring(L"1")));
  EXPECT_TRUE(Engine(report).dirty);
  report->get_PageCount();
  const std::vector<Placed> lines = Layout(report);
  EXPECT_EQ(Shown(lines, L"body0", L" / "), SqlOrders(data.file));
  EXPECT_EQ(Shown(lines, L"total1", L": "), SqlSubtotals(data.file));
}

// With linked false the table gets neither query nor link. The log entry and the child report are
// there before any page is asked for, and generating then prints no body cells.
TEST(Table, WithoutQueryLogsAndStillBuilds) {
  MasterDetailData data(kCustomers);
  ReportPtr report = TableReport(data, {{L"name", L"Lonely"}}, false);
  EXPECT_NE(report->TakeLogs().wstr().find(L"None source query for table 'Lonely'"), std::wstring::npos);
  EXPECT_NE(TableOf(report).get_Child(), nullptr);
  report->get_PageCount();
  EXPECT_TRUE(TextsOf(Layout(report), L"body0").empty());
}

}  // namespace
