// A sub-report or table in a group footer shows the group that just ended, as the footer's
// own fields do, the last group included, also when groups are kept together; seeded group
// sizes over several pages, checked against SQLite. No records open no group.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/MasterDetail.h"

namespace {

using namespace zrtest;  // NOLINT

// The orders of each customer that has some, in id order, from SQLite.
std::map<std::wstring, std::vector<std::wstring>> SqlOrdersByCustomer(const std::filesystem::path& file) {
  // A customer without orders gets no key. The maps filled in Collect get a key only when a line
  // is seen, so the two can be compared whole.
  std::map<std::wstring, std::vector<std::wstring>> orders;
  for (const SqlRow& row : QuerySql(file, "SELECT customer_id, id FROM orders ORDER BY customer_id, id")) {
    orders[LT::FromUtf8(*row.at(0))].push_back(LT::FromUtf8(*row.at(1)));
  }
  return orders;
}

// Orders grouped by customer; the group footer shows the customer and, below it, a nested
// control of the customer's orders linked on the customer.
std::wstring GroupedOrdersDefinition(const std::wstring& nestedType, const Entries& nested, int32_t paperHeight,
                                     bool keepTogether) {
  // The footer band runs from y 40 to 110. FooterCustomer takes 40 to 56 and the nested control 64
  // to 104, so both lie inside the band and the customer is placed before the nested lines, as
  // Collect needs.
  Entries control = {{L"name", L"Nested"}, {L"position", L"40;64"}, {L"size", L"600;40"}};
  control.insert(control.end(), nested.begin(), nested.end());
  return DefinitionBuilder()
      .Value(L"/api", L"4")
      .Value(L"/PMX", L"4")
      .Value(L"/PMY", L"4")
      .Control(L"C01_R", L"report",
               {{L"name", L"Grouped"}, {L"paper", L"A4"}, {L"size", L"840;120"}, {L"margin_top", L"10"},
                {L"margin_bottom", L"10"}, {L"^paper_height", std::to_wstring(paperHeight)}, {L"^paper_width", L"210"},
                {L"^groups", TreeXml({{L"/field0", L"customer_id"}})}})
      .Control(L"C02_GH", L"groupheader", {{L"name", L"GH"}, {L"position", L"0;0"}, {L"size", L"840;16"}, {L"^index", L"0"},
                {L"keep_together", keepTogether ? L"1" : L"0"}})
      .Control(L"C03_HC", L"expression",
               {{L"name", L"HeaderCustomer"}, {L"label", L"$F(customer_id)"}, {L"position", L"0;0"}, {L"size", L"100;16"}})
      .Control(L"C04_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;20"}, {L"size", L"840;16"}})
      .Control(L"C05_MO", L"expression",
               {{L"name", L"MasterOrder"}, {L"label", L"$F(id)"}, {L"position", L"0;20"}, {L"size", L"100;16"}})
      .Control(L"C06_GF", L"groupfooter", {{L"name", L"GF"}, {L"position", L"0;40"}, {L"size", L"840;70"}, {L"^index", L"0"}})
      .Control(L"C07_FC", L"expression",
               {{L"name", L"FooterCustomer"}, {L"label", L"$F(customer_id)"}, {L"position", L"0;40"}, {L"size", L"100;16"}})
      .Control(L"C08_Nested", nestedType, control)
      .Xml();
}

// The link ties customer_id of the master's row to customer_id of the nested query, so the rows
// listed depend on which master row is current when the footer is built.
Entries LinkedOnCustomer() {
  return {{L"^query_text", QueryBinding(kOrdersQuery)},
          {L"map_fields", TreeXml({{L"/link0/Main", L"customer_id"}, {L"/link0/Sub", L"customer_id"}})},
          {L"print_if_empty", L"0"}};
}

Entries SubReportOfOrders() {
  Entries entries = LinkedOnCustomer();
  entries.push_back({L"^report_data", OrdersDefinition()});
  return entries;
}

// The single column prints the order id, so its body lines can be compared with the same expected
// ids as the sub-report's lines.
Entries TableOfOrders() {
  Entries entries = LinkedOnCustomer();
  entries.push_back({L"columns", TreeXml({{L"/header/a/expression", L"Order"}, {L"/body/a/expression", L"$F(id)"}})});
  return entries;
}

// Headers and footers are kept as lists, not sets, so a group shown twice or out of order fails
// the comparison.
struct Shown {
  std::map<std::wstring, std::vector<std::wstring>> master;  // body lines under each header
  std::map<std::wstring, std::vector<std::wstring>> nested;  // nested lines under each footer
  std::vector<std::wstring> footers;
  std::vector<std::wstring> headers;
};

// Relies on the lines coming in placement order: each order goes under the last header or footer
// text seen, also across a page break. Header 7, order 3, footer 7, nested 3 gives master[7] = {3}
// and nested[7] = {3}. A nested line ahead of any footer lands under the empty key and fails the
// test.
Shown Collect(const std::vector<Placed>& lines, const std::wstring& nestedLine) {
  Shown shown;
  std::wstring header, footer;
  for (const Placed& line : lines) {
    if (line.name == L"HeaderCustomer") shown.headers.push_back(header = line.text);
    if (line.name == L"MasterOrder") shown.master[header].push_back(line.text);
    if (line.name == L"FooterCustomer") shown.footers.push_back(footer = line.text);
    if (line.name == nestedLine) shown.nested[footer].push_back(line.text);
  }
  return shown;
}

TEST(GroupFooterNesting, ShowsTheGroupThatEnded) {
  struct Case {
    const char* what;
    const wchar_t* type;
    Entries nested;
    const wchar_t* line;
  } cases[] = {{"sub-report", L"subreport", SubReportOfOrders(), L"OrderId"},
               {"table", L"table", TableOfOrders(), L"body0"}};
  const uint32_t seeds = GenerationSeeds(10);
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    // One generator feeds the customer count, the script's third argument and the paper height in
    // turn, so adding or moving a draw changes the data of every seed.
    std::mt19937 random(seed);
    const int customers = 1 + static_cast<int>(random() % 12);
    MasterDetailData data(RandomShopScript(seed, customers, 1 + static_cast<int>(random() % 6), 0));
    const auto expected = SqlOrdersByCustomer(data.file);
    std::vector<std::wstring> groups;
    // The map's keys sort as text, with "10" before "2", so the group order is taken from SQL,
    // sorted as the report's own query is.
    for (const SqlRow& row : QuerySql(data.file, "SELECT DISTINCT customer_id FROM orders ORDER BY customer_id")) {
      groups.push_back(LT::FromUtf8(*row.at(0)));
    }
    // Heights from 60 to 139 make the page breaks fall at different places in the groups.
    const int32_t paper = 60 + static_cast<int32_t>(random() % 80);
    for (const Case& c : cases) {
      // Sorting by customer keeps each group's rows together, and sorting by id within it gives
      // the order the expected lists have.
      ReportPtr report = MakeReport(Select(*data.source, L"SELECT id, customer_id, amount FROM orders ORDER BY customer_id, id"),
                                    GroupedOrdersDefinition(c.type, c.nested, paper, seed % 3 == 0));
      // Set before the page count and layout are asked for, so the log read at the end covers
      // them.
      report->put_LogEnabled(true);
      const uint32_t pages = report->get_PageCount();
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed) + ", " + std::to_string(pages) + " pages");
      const Shown shown = Collect(Layout(report), c.line);
      EXPECT_EQ(shown.headers, groups);
      EXPECT_EQ(shown.footers, groups) << "each footer shows the group that ended; no records, no group";
      EXPECT_EQ(shown.master, expected);
      EXPECT_EQ(shown.nested, expected) << "the nested control lists the orders of the footer's group";
      const std::wstring log = report->TakeLogs().wstr();
      // Matches both "Error" and "error".
      EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
    }
  }
}

// Without records no group opens, so no group footer closes one.
TEST(GroupFooterNesting, NoRecordsNoGroupFooter) {
  // The table has the columns the query and definition name but no rows, so the query itself still
  // succeeds.
  MasterDetailData data("CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);");
  ReportPtr report = MakeReport(Select(*data.source, kOrdersQuery), GroupedOrdersDefinition(L"subreport", SubReportOfOrders(), 100, false));
  report->get_PageCount();
  // Looks for band names that begin with GF, so anything placed in the footer counts, not just the
  // customer field.
  for (const Placed& line : Layout(report)) EXPECT_NE(line.band.find(L"GF"), 0u) << LT::ToUtf8String(line.name);
  EXPECT_TRUE(TextsOf(Layout(report), L"FooterCustomer").empty());
}

}  // namespace
