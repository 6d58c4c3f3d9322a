// Sub-reports over SQLite: the child's query narrowed by links and parameters, every detail
// row once under its master, subtotals equal to SQLite's, lists split across pages, the
// recursion guard and the child's life across property changes.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <set>
#include <map>
#include <regex>

#include "support/MasterDetail.h"
#include "LT/text/Utf8.h"
#include "engine/NestedLinks.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"
#include "engine/SubReportControl.h"
#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/PrintTargets.h"
#include "support/ExternalTools.h"
#include "support/FakeTdsServer.h"
#include "support/TempDir.h"

namespace {

using namespace zrtest;  // NOLINT


// The extra entries go after the four defaults, so tests can replace the child definition as entry
// 0 and the query as entry 1 by position. Keep those two first, or the tests that set nested[0]
// and nested[1] would overwrite something else.
Entries LinkedOrders(Entries more = {}) {
  Entries entries = {{L"^report_data", OrdersDefinition()},
                     {L"^query_text", QueryBinding(kOrdersQuery)},
                     {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})},
                     {L"print_if_empty", L"0"}};
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

// Formats each placed order as "Ada / 10", the same form SqlOrders gives, so layout and database
// can be compared as plain lists, order of rows included.
std::vector<std::wstring> ShownOrders(const std::vector<Placed>& lines) {
  std::vector<std::wstring> out;
  for (const PlacedOrder& o : PlacedOrders(lines, L"OrderId")) out.push_back(o.customer + L" / " + o.order);
  return out;
}

// Here the order member carries the text of the Subtotal control, not an order number, because
// PlacedOrders was asked for that control name.
std::vector<std::wstring> ShownSubtotals(const std::vector<Placed>& lines) {
  std::vector<std::wstring> out;
  for (const PlacedOrder& o : PlacedOrders(lines, L"Subtotal")) out.push_back(o.customer + L": " + o.order);
  return out;
}

// Gives the first sub-report in control order, as a reference into the report's own data: it is
// good only while the report keeps that control. Throwing ends the test where a null pointer would
// crash it.
ZControl_SubReport& SubReportOf(const ReportPtr& report) {
  for (const auto& control : Engine(report).data->controls) {
    if (auto* sub = dynamic_cast<ZControl_SubReport*>(control.get())) return *sub;
  }
  throw std::runtime_error("no sub-report");
}

bool LogHas(const ReportPtr& report, const std::wstring& text) {
  return report->TakeLogs().wstr().find(text) != std::wstring::npos;
}

// The child query for links and parameters, with SQLite's quote and markers.
TEST(SubReportLinks, QueryText) {
  // Table t has only the column x, while the links below name s0, b and others. That does not
  // matter, as only the text of the built query is compared.
  MasterDetailData data("CREATE TABLE t(x);");
  auto links = [](int count, std::wstring secondSub = L"b") {
    Entries entries;
    for (int i = 0; i < count; ++i) {
      // Nodes are lettered, not numbered, so that eleven of them sort in the order they are made:
      // /la to /lk. With numbers, /l10 would sort before /l2.
      const std::wstring node = L"/l" + std::wstring(1, static_cast<wchar_t>(L'a' + i));
      entries.push_back({node + L"/Main", L"m" + std::to_wstring(i)});
      // Only the second link's Sub can be replaced. links(2) maps m0 to s0 and m1 to b; links(3,
      // L"") maps m0 to s0, m1 to nothing and m2 to s2. The last is dropped too although it is
      // complete, since the empty one ends the list.
      entries.push_back({node + L"/Sub", i == 1 ? secondSub : L"s" + std::to_wstring(i)});
    }
    return TreeXml(entries);
  };
  const std::wstring q = L"SELECT * FROM t";
  struct Case {
    const char* what;
    std::wstring fields;
    std::wstring expected;
  } cases[] = {
      {"no links", L"", q},
      {"two links", links(2), L"SELECT * FROM (" + q + L") as foo WHERE \"s0\"=?1 AND \"b\"=?2"},
      {"an empty Sub ends the links", links(3, L""), L"SELECT * FROM (" + q + L") as foo WHERE \"s0\"=?1"},
      {"a quote in Sub is doubled", links(2, L"we\"ird"),
       L"SELECT * FROM (" + q + L") as foo WHERE \"s0\"=?1 AND \"we\"\"ird\"=?2"},
  };
  for (const Case& c : cases) {
    ZNestedLinks built;
    built.Build(QueryBinding(q), L"", c.fields, true, data.source);
    EXPECT_EQ(built.Query(), c.expected) << c.what;
  }
  // Eleven links: the eleventh is _P10, bound to the eleventh marker.
  ZNestedLinks eleven;
  // Link names count from zero, so the eleventh is the first with two digits. As _P10 begins with
  // _P1, a replacement that matched only the start of a name would mistake it for the second link.
  eleven.Build(QueryBinding(q), L"", links(11), true, data.source);
  EXPECT_EQ(eleven.get_MappedCount(), 11u);
  EXPECT_NE(eleven.Query().find(L"\"s10\"=?11"), std::wstring::npos) << eleven.Query();
  // No reference may be left over: every link has to have become a marker, or the database would
  // be sent the report's own syntax.
  EXPECT_EQ(eleven.Query().find(L"$P("), std::wstring::npos);
  EXPECT_EQ(LinkParameterName(10), L"_P10");
}

// SQL Server refuses a WITH list in a derived table, and an ORDER BY without a row limit: the
// list goes before, the child query's own order is made valid inside (its terms are repeated
// outside once its columns are known).
TEST(SubReportLinks, ChildOrderStandsInsideForSqlServer) {
  // Declared before the data source that is given its port, so it is destroyed after it.
  FakeTdsServer server("zr", "pw");
  const fbl::smart_ptr<fbl::zsql::I_DataSource> sqlServer =
      fbl::zsql::Create_DataSource_MSSQL(L"127.0.0.1", L"zr", L"pw", L"zreport", std::to_wstring(server.port()), 5, 65535);
  const std::wstring fields = TreeXml({{L"/l/Main", L"id"}, {L"/l/Sub", L"customer_id"}});
  ZNestedLinks links;
  // OFFSET 0 ROWS skips nothing, so it makes the inner ORDER BY legal without changing the rows.
  // It stands on a line of its own, where a line comment ending the child query could not swallow
  // it. The marker is $1 here, where SQLite's is ?1.
  links.Build(QueryBinding(L"SELECT * FROM orders ORDER BY amount DESC"), L"", fields, true, sqlServer);
  EXPECT_EQ(links.Query(), L"SELECT * FROM (SELECT * FROM orders ORDER BY amount DESC\nOFFSET 0 ROWS) as foo"
                           L" WHERE \"customer_id\"=$1");
  // TOP is already a row limit, and SQL Server does not take TOP and OFFSET in one query, so
  // nothing may be added here.
  links.Build(QueryBinding(L"SELECT TOP 3 * FROM orders ORDER BY amount DESC"), L"", fields, true, sqlServer);
  EXPECT_EQ(links.Query(), L"SELECT * FROM (SELECT TOP 3 * FROM orders ORDER BY amount DESC) as foo"
                           L" WHERE \"customer_id\"=$1");
  // The same object is built a third time: each Build has to replace what the last one left, so
  // the marker starts again at $1.
  links.Build(QueryBinding(L"WITH big AS (SELECT * FROM orders WHERE amount > 9) SELECT * FROM big"), L"", fields, true,
              sqlServer);
  EXPECT_EQ(links.Query(), L"WITH big AS (SELECT * FROM orders WHERE amount > 9) SELECT * FROM (SELECT * FROM big)"
                           L" as foo WHERE \"customer_id\"=$1");
}

TEST(SubReportLinks, BoundAndRawParameters) {
  MasterDetailData data("CREATE TABLE t(x);");
  ZNestedLinks links;
  links.Build(QueryBinding(L"SELECT * FROM t WHERE a = $P(both) AND b = $P!(both) AND c = $P!(raw) AND d = $P(v) AND e = $P!( v )"),
              TreeXml({{L"/both", L"mb"}, {L"/raw", L"mr"}, {L"/v", L"mv"}, {L"/unused", L"mu"}}), L"", true, data.source);
  // Bound in key order (both, unused, v), then raw (both, raw). "$P!( v )" is no reference
  // (no blank may follow the parenthesis): detection and replacement agree on it.
  ASSERT_EQ(links.get_MappedCount(), 5u);
  // The name both is used in both ways and so takes two places: bound at 0 and raw at 3, each fed
  // from mb. With unused at 1, v at 2 and raw at 4 that makes five; had the form with blanks
  // counted as a reference, there would be six.
  EXPECT_EQ(links.get_MappedSource(0), L"mb");
  EXPECT_EQ(links.get_MappedSource(3), L"mb");
  EXPECT_EQ(links.get_MappedSource(4), L"mr");
  // Index 5 is one past the last. Reading it gives an empty name, and setting a value there must
  // leave the query as it is.
  EXPECT_EQ(links.get_MappedSource(5), L"");
  links.SetMappedValue(5, L"ignored");
  // Only the referenced bound items get markers, numbered without gaps.
  EXPECT_EQ(links.Query(), L"SELECT * FROM t WHERE a = ?1 AND b = $P!(both) AND c = $P!(raw) AND d = ?2 AND e = $P!( v )");
  EXPECT_TRUE(links.HasRaw());
  EXPECT_EQ(links.BindsFor(nullptr, 1), nullptr) << "no owner cursor, no bind array";
}

// A raw value becomes part of the query text instead of being bound, so it has to be a single
// plain token. One hyphen passes, as in 2024-01-31, but two are refused because they start an SQL
// comment. Letters outside ASCII pass; an empty value does not.
TEST(SubReportLinks, SafeRawValues) {
  for (const wchar_t* safe : {L"amount", L"2024-01-31", L"12:30", L"-5", L"1.5e+3", L"Größe"}) {
    EXPECT_TRUE(IsSafeRawValue(safe)) << safe;
  }
  for (const wchar_t* unsafe : {L"", L"a b", L"x;DROP", L"a'b", L"1--", L"(1)", L"a\"b", L"/*"}) {
    EXPECT_FALSE(IsSafeRawValue(unsafe)) << unsafe;
  }
}

// The expected orders and subtotals are queried from the same database file, so they follow any
// change to the sample data. Only the names are written out, to show that Di is still printed
// without orders.
TEST(SubReport, EveryOrderOnceUnderItsCustomerWithSqlSubtotals) {
  MasterDetailData data(kCustomers);
  ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"subreport", LinkedOrders()));
  ASSERT_GE(report->get_PageCount(), 1u);
  const std::vector<Placed> lines = Layout(report);
  EXPECT_EQ(ShownOrders(lines), SqlOrders(data.file));
  EXPECT_EQ(ShownSubtotals(lines), SqlSubtotals(data.file)) << "Di has no orders: print_if_empty 0 prints nothing";
  EXPECT_EQ(TextsOf(lines, L"Name"), (std::vector<std::wstring>{L"Ada", L"Bob", L"Cy", L"Di"}));
  // The child starts at the control's left edge.
  for (const Placed& line : lines) {
    if (line.name == L"OrderId") {
      EXPECT_EQ(line.x, 40) << "x of the control, child margin 0";
    }
  }
  // A second run gives the same pages: the child's summaries and cursor start afresh.
  report->SetParameterValue(fbl::String(L"unused"), fbl::String(L"1"));
  // Makes the next get_PageCount lay the report out again. A total carried over from the first run
  // would then show up as a larger subtotal.
  Engine(report).dirty = true;
  report->get_PageCount();
  EXPECT_EQ(ShownSubtotals(Layout(report)), SqlSubtotals(data.file));
}

TEST(SubReport, MappedParametersBoundAndRaw) {
  MasterDetailData data(kCustomers);
  // The bound parameter narrows by customer; the raw one names the column to sort by, which
  // comes from the master row as a plain name.
  const std::string extra = "ALTER TABLE customers ADD COLUMN sort TEXT; UPDATE customers SET sort = 'amount';"
                            "UPDATE customers SET sort = 'x; DROP TABLE orders' WHERE id = 3;";
  // The file is changed before the report reads it. Everyone sorts by amount except customer 3,
  // Cy, whose value has a blank and a semicolon and so fails the raw value check.
  RunSql(data.file, extra);
  // The text after the equals sign is the default, used when the raw value is refused: Cy's query
  // then ends in ORDER BY id, id. The trailing id settles ties, so that equal amounts cannot
  // change the expected order.
  const std::wstring query =
      L"SELECT id, customer_id, amount FROM orders WHERE customer_id = $P(cust) ORDER BY $P!(sort=id), id";
  // There is no map_fields here: the child is narrowed by $P(cust) alone, which takes the master
  // row's id.
  Entries nested = {{L"^report_data", OrdersDefinition()},
                    {L"^query_text", QueryBinding(query)},
                    {L"map_parameters", TreeXml({{L"/cust", L"id"}, {L"/sort", L"sort"}})},
                    {L"print_if_empty", L"0"}};
  ReportPtr report = MakeReport(Select(*data.source, L"SELECT id, name, sort FROM customers ORDER BY id"),
                                CustomersDefinition(L"subreport", nested));
  report->put_LogEnabled(true);
  report->get_PageCount();
  const std::vector<Placed> lines = Layout(report);
  // Ada's order 16 comes first because her rows are sorted by amount; by id it would be 10, 11,
  // 16. Cy's 13, 14, 15 is the order of the default.
  const std::vector<std::wstring> expected = {L"Ada / 16", L"Ada / 10", L"Ada / 11", L"Bob / 12",
                                              L"Cy / 13",  L"Cy / 14",  L"Cy / 15"};
  EXPECT_EQ(ShownOrders(lines), expected) << "Cy's unsafe sort value is refused: the default order by id";
  EXPECT_EQ(ShownSubtotals(lines), SqlSubtotals(data.file));
  EXPECT_TRUE(LogHas(report, L"Raw parameter 'sort' left out of the query"));
  // A count gives one row even for an empty table, so this checks that the table exists, not that
  // it has rows.
  EXPECT_FALSE(QuerySql(data.file, "SELECT count(*) FROM orders").empty()) << "the table is still there";
}

// A list longer than a page goes on on the next pages, each with the master's page header
// and footer; seeded shapes checked against SQLite.
TEST(SubReport, DetailListsSplitAcrossPagesSeeded) {
  const uint32_t seeds = GenerationSeeds(12);
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    // The engine's sequence is fixed by the C++ standard, while its distributions may differ
    // between libraries. Taking remainders directly lets the seed shown in a failure rebuild the
    // same shop anywhere.
    std::mt19937 random(seed);
    // The whole script is one transaction, closed by the COMMIT added below. Without it SQLite
    // would commit each of the hundreds of inserts on its own, which is slow.
    std::string sql = "BEGIN; CREATE TABLE customers(id INTEGER, name TEXT);"
                      "CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);";
    const int customers = 1 + static_cast<int>(random() % 6);
    int order = 1;
    for (int c = 1; c <= customers; ++c) {
      sql += "INSERT INTO customers VALUES (" + std::to_string(c) + ", 'C" + std::to_string(c) + "');";
      // From 0 to 89 orders, so some customers can have an empty list and others one far longer
      // than a page.
      const int orders = static_cast<int>(random() % 90);
      for (int o = 0; o < orders; ++o) {
        // Order ids run on across customers and never repeat, so a row placed under the wrong
        // customer is noticed. Amounts go from -20000 to 79999, which lets subtotals fall as well
        // as rise.
        sql += "INSERT INTO orders VALUES (" + std::to_string(order++) + ", " + std::to_string(c) + ", " +
               std::to_string(static_cast<int>(random() % 100000) - 20000) + ");";
      }
    }
    MasterDetailData data(sql + "COMMIT;");
    const int32_t row = 12 + static_cast<int32_t>(random() % 30);
    Entries nested = LinkedOrders();
    // Replaces the child definition, the first entry of LinkedOrders, with one whose rows are 12
    // to 41 high. The same number of orders thus breaks at different places from seed to seed.
    nested[0].second = OrdersDefinition(row);
    ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"subreport", nested));
    const uint32_t pages = report->get_PageCount();
    const std::vector<Placed> lines = Layout(report);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(customers) + " customers, row " +
                 std::to_string(row) + ", " + std::to_string(pages) + " pages");
    EXPECT_EQ(ShownOrders(lines), SqlOrders(data.file));
    EXPECT_EQ(ShownSubtotals(lines), SqlSubtotals(data.file));
    for (uint32_t page = 1; page <= pages; ++page) {
      EXPECT_EQ(TextsOnPage(lines, L"PageTitle", static_cast<int>(page)).size(), 1u) << "page " << page;
      EXPECT_EQ(TextsOnPage(lines, L"Footer", static_cast<int>(page)).size(), 1u) << "page " << page;
    }
  }
}

// A list that must fit in a page moves whole to the next page; one longer than a page goes on
// over the pages as any other list, with a warning. It was left out with its customer.
TEST(SubReport, AListTooLongToFitInAPageGoesOnOverThePages) {
  std::string sql = "BEGIN; CREATE TABLE customers(id INTEGER, name TEXT);"
                    "CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);";
  int order = 1;
  // Customer 3 has the one list that is longer than a page. The customer after it shows that the
  // layout carries on once the long list is done.
  for (const auto& [customer, orders] : {std::pair{1, 3}, {2, 5}, {3, 40}, {4, 2}}) {
    sql += "INSERT INTO customers VALUES (" + std::to_string(customer) + ", 'C" + std::to_string(customer) + "');";
    for (int o = 0; o < orders; ++o) {
      sql += "INSERT INTO orders VALUES (" + std::to_string(order++) + ", " + std::to_string(customer) + ", " +
             std::to_string(o) + ");";
    }
  }
  MasterDetailData data(sql + "COMMIT;");
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "sub-report");
    // The table has no child definition; its one column shows the order id under the name body0,
    // where the sub-report uses OrderId. Both can so be compared with the same SQL list.
    const Entries nested =
        table ? Entries{{L"^query_text", QueryBinding(kOrdersQuery)},
                        {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})},
                        {L"columns", TreeXml({{L"/body/a/expression", L"$F(id)"}})},
                        {L"has_header", L"0"},
                        {L"fit_in_page", L"1"}}
              : LinkedOrders({{L"fit_in_page", L"1"}});
    ReportPtr report = MakeReport(Select(*data.source, kMasterQuery),
                                  CustomersDefinition(table ? L"table" : L"subreport", nested, 120));
    report->put_LogEnabled(true);
    const std::vector<Placed> lines = Layout(report);
    std::vector<std::wstring> shown;
    for (const PlacedOrder& o : PlacedOrders(lines, table ? L"body0" : L"OrderId")) {
      shown.push_back(o.customer + L" / " + o.order);
    }
    EXPECT_EQ(shown, SqlOrders(data.file));
    std::map<std::wstring, std::set<int>> pages;  // of each customer's orders
    // Lines come in layout order, so the last Name seen is the customer of the order lines that
    // follow it.
    std::wstring customer;
    for (const Placed& line : lines) {
      if (line.name == L"Name") customer = line.text;
      if (line.name == (table ? L"body0" : L"OrderId")) pages[customer].insert(line.page);
    }
    // A customer that was never seen gives an empty set here, so this check and the next fail
    // instead of passing by accident.
    EXPECT_EQ(pages[L"C2"].size(), 1u) << "a list that fits in a page stays on one";
    EXPECT_GT(pages[L"C3"].size(), 1u);
    EXPECT_TRUE(LogHas(report, L"does not fit in a page: it goes on over the pages"));
  }
}

// A report whose sub-report names the report itself.
std::wstring SelfIncluding() {
  // The sub-report's report value, Loop, is the report's own ReportID and name. It runs the master
  // query without links, so every level finds rows again and the data never ends the descent: only
  // the recursion guard can.
  return DefinitionBuilder()
      .Value(L"/api", L"4")
      .Value(L"/ReportID", L"Loop")
      .Control(L"C01_R", L"report", {{L"name", L"Loop"}, {L"size", L"760;100"}})
      .Control(L"C02_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;0"}, {L"size", L"760;16"}})
      .Control(L"C03_Name", L"expression",
               {{L"name", L"Name"}, {L"label", L"$F(name)"}, {L"position", L"0;0"}, {L"size", L"100;16"}})
      .Control(L"C04_Self", L"subreport",
               {{L"name", L"Self"}, {L"report", L"Loop"}, {L"^query_text", QueryBinding(kMasterQuery)},
                {L"position", L"0;20"}, {L"size", L"100;16"}})
      .Xml();
}

// Runs the function on a thread with a stack of the size.
void OnThreadWithStack(size_t bytes, const std::function<void()>& run) {
  // std::thread has no way to set a stack size, hence pthreads. The ASSERT macros return from this
  // function only, so after a failure the caller goes on without the function having run.
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create needs, so
  // the function to run is passed through the argument pointer. It belongs to the caller and stays
  // valid because the thread is joined before returning.
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&run)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(SubReport, SelfIncludingReportStopsWithRecursionTooDeep) {
  MasterDetailData data(kCustomers);
  uint32_t pages = 0;
  std::wstring log;
  std::vector<Placed> lines;
  // The stack is 1 MiB (1048576 bytes), and the guard must act before the nested reports use it
  // up; otherwise the whole test program would crash. The report lives and dies on this thread,
  // and only the results are carried out.
  OnThreadWithStack(1 << 20, [&] {
    ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), SelfIncluding());
    pages = report->get_PageCount();
    log = report->TakeLogs().wstr();
    lines = Layout(report);
  });
  EXPECT_NE(log.find(L"Recursion too deep: Self"), std::wstring::npos) << log;
  EXPECT_NE(log.find(L"Page generation stopped: Recursion too deep"), std::wstring::npos) << log;
  EXPECT_GE(pages, 1u) << "the pages made so far stay";
  // Has to stop the test on failure, since the next line takes the front of the list.
  ASSERT_FALSE(TextsOf(lines, L"Name").empty());
  EXPECT_EQ(TextsOf(lines, L"Name").front(), L"Ada");
}

TEST(SubReport, PropertyChangesAndTheChild) {
  MasterDetailData data(kCustomers);
  ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"subreport", LinkedOrders()));
  report->get_PageCount();
  ZControl_SubReport& sub = SubReportOf(report);
  // Kept only to compare addresses: the same pointer after a change means that the child was not
  // made again.
  ZReport* first = sub.get_Child();
  ASSERT_NE(first, nullptr);
  sub.SetProperty(L"name", LT::LSceneProperty(std::wstring(L"Renamed")));
  EXPECT_EQ(sub.get_Child(), first) << "a name keeps the child";
  EXPECT_TRUE(Engine(report).dirty);
  report->get_PageCount();
  // The pages still show the child's controls: the child is kept until they are gone.
  sub.SetProperty(L"max_records", LT::LSceneProperty(std::wstring(L"1")));
  EXPECT_EQ(sub.get_Child(), nullptr);
  EXPECT_TRUE(Engine(report).dirty);
  size_t shown = 0;
  // Reads the stored pages directly, because get_PageCount would make new ones. The seven items
  // are orders 10 to 16; if dropping the child had destroyed its controls, reading their names
  // here would touch freed memory.
  for (const auto& page : Engine(report).RootGen().pages) {
    for (const auto& item : page->Items()) shown += item->control().GetProperty(L"name").GetString() == L"OrderId";
  }
  EXPECT_EQ(shown, 7u) << "the old pages and the controls they show are intact until regenerated";
  report->get_PageCount();
  // The limit of one record holds for each run of the child, not for the whole report, so each
  // customer with orders shows the first.
  EXPECT_EQ(ShownOrders(Layout(report)), (std::vector<std::wstring>{L"Ada / 10", L"Bob / 12", L"Cy / 13"}))
      << "the child made again reads the new record limit; the links stay";
}

// The child's own groups and group summaries, per customer.
TEST(SubReport, ChildGroupsWithSqlSums) {
  MasterDetailData data(kCustomers);
  const std::wstring child =
      DefinitionBuilder()
          .Value(L"/api", L"4")
          .Control(L"C01_R", L"report",
                   {{L"name", L"Sized"}, {L"size", L"760;100"}, {L"margin_left", L"0"}, {L"margin_top", L"0"},
                    {L"^groups", TreeXml({{L"/field0", L"size"}})}})
          .Control(L"C02_GH", L"groupheader", {{L"name", L"GH"}, {L"position", L"0;0"}, {L"size", L"760;16"}, {L"^index", L"0"}})
          .Control(L"C03_Size", L"expression",
                   {{L"name", L"Size"}, {L"label", L"$F(size)"}, {L"position", L"0;0"}, {L"size", L"100;16"}})
          .Control(L"C04_Body", L"reportbody", {{L"name", L"B"}, {L"position", L"0;20"}, {L"size", L"760;16"}})
          .Control(L"C05_Id", L"expression",
                   {{L"name", L"OrderId"}, {L"label", L"$F(id)"}, {L"position", L"0;20"}, {L"size", L"100;16"}})
          .Control(L"C06_GF", L"groupfooter", {{L"name", L"GF"}, {L"position", L"0;40"}, {L"size", L"760;16"}, {L"^index", L"0"}})
          .Control(L"C07_Sum", L"summary",
                   {{L"name", L"SizeSum"}, {L"value", L"amount"}, {L"position", L"0;40"},
                    {L"size", L"100;16"}})
          .Xml();
  Entries nested = LinkedOrders();
  nested[0].second = child;
  // This query gives no order, yet the expected rows are sorted by size: the groups must come out
  // sorted, big before small. The limit of 50 is repeated in the SQL check below, and the two must
  // be changed together.
  nested[1].second = QueryBinding(
      L"SELECT id, customer_id, amount, CASE WHEN amount >= 50 THEN 'big' ELSE 'small' END AS size FROM orders");
  ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"subreport", nested));
  report->get_PageCount();
  std::vector<std::wstring> shown;
  // Both carry over from line to line: the group header's Size comes before the SizeSum in its
  // footer, so each sum is labelled with the customer and size last seen.
  std::wstring customer, size;
  for (const Placed& line : Layout(report)) {
    if (line.name == L"Name") customer = line.text;
    if (line.name == L"Size") size = line.text;
    if (line.name == L"SizeSum") shown.push_back(customer + L" " + size + L": " + line.text);
  }
  std::vector<std::wstring> expected;
  // The inner join leaves out customers without orders, as print_if_empty 0 does in the report.
  for (const SqlRow& row : QuerySql(data.file,
                                    "SELECT c.name || ' ' || s.size || ': ' || SUM(s.amount) FROM customers c JOIN "
                                    "(SELECT *, CASE WHEN amount >= 50 THEN 'big' ELSE 'small' END AS size FROM orders) s "
                                    "ON s.customer_id = c.id GROUP BY c.id, s.size ORDER BY c.id, s.size")) {
    expected.push_back(LT::FromUtf8(*row.at(0)));
  }
  EXPECT_EQ(shown, expected);
}

// A child query the database refuses stops the report with the database's reason in the
// log; the pages made before stay.
TEST(SubReport, ChildQueryErrorIsReported) {
  MasterDetailData data(kCustomers);
  Entries nested = LinkedOrders();
  nested[1].second = QueryBinding(L"SELECT id, customer_id, amount FROM no_such_table");
  ReportPtr report = MakeReport(Select(*data.source, kMasterQuery), CustomersDefinition(L"subreport", nested));
  // The failing query does not reach the caller as an exception: the page count is returned and
  // the reason is found in the log.
  EXPECT_GE(report->get_PageCount(), 1u);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_NE(log.find(L"Page generation stopped"), std::wstring::npos) << LT::ToUtf8String(log);
  EXPECT_NE(log.find(L"no_such_table"), std::wstring::npos) << LT::ToUtf8String(log);
  // Exactly one name, because Ada is placed before her child query runs, and the error ends the
  // report instead of moving on to Bob.
  EXPECT_EQ(TextsOf(Layout(report), L"Name").size(), 1u) << "the first customer was placed";
}

TEST(SubReport, IndependentOnPagesOfItsOwn) {
  MasterDetailData data(kCustomers);
  ReportPtr report = MakeReport(Select(*data.source, L"SELECT id, name FROM customers WHERE id = 1"),
                                CustomersDefinition(L"subreport", LinkedOrders({{L"independent", L"1"}})));
  const uint32_t pages = report->get_PageCount();
  const std::vector<Placed> lines = Layout(report);
  EXPECT_EQ(ShownOrders(lines), (std::vector<std::wstring>{L"Ada / 10", L"Ada / 11", L"Ada / 16"}));
  ASSERT_GE(pages, 2u);
  int namePage = 0, orderPage = 0;
  for (const Placed& line : lines) {
    if (line.name == L"Name") namePage = line.page;
    // Keeps the first page with an order. Pages count from 1, so 0 stands for none found yet.
    if (line.name == L"OrderId" && !orderPage) orderPage = line.page;
  }
  EXPECT_GT(orderPage, namePage) << "the child starts a page of its own";
}

// Every order line shows "on N of M" and every page "Page N": the child's numbers are those of
// the page its line is drawn on, as the master's are. They showed the last page's number on
// every page. A second output after a fresh generation numbers its pages the same.
TEST(SubReport, ChildLinesShowTheNumberOfTheirPage) {
  MasterDetailData data(RandomShopScript(7, 12, 9, 0));
  // The two labels take different paths: the total in At is known only when all pages are made,
  // while Now needs just the current page. Both must agree with the page they are drawn on.
  const std::wstring orders = DefinitionBuilder()
                                  .Value(L"/api", L"4")
                                  .Control(L"C01_Orders", L"report", {{L"name", L"Orders"}, {L"size", L"760;16"}})
                                  .Control(L"C02_Body", L"reportbody", {{L"name", L"OrderBody"}, {L"position", L"0;0"}, {L"size", L"760;16"}})
                                  .Control(L"C03_At", L"expression",
                                           {{L"name", L"At"}, {L"label", L"on $(page) of $(pagetotal)"}, {L"position", L"0;0"}, {L"size", L"300;16"}})
                                  .Control(L"C04_Now", L"expression",
                                           {{L"name", L"Now"}, {L"label", L"now $(page)"}, {L"position", L"320;0"}, {L"size", L"300;16"}})
                                  .Xml();
  // The new ^report_data stands after the default one from LinkedOrders, and it has to be the one
  // that counts: the default child prints no "on N of M" lines.
  ReportPtr report = MakeReport(Select(*data.source, kMasterQuery),
                                CustomersDefinition(L"subreport", LinkedOrders({{L"^report_data", orders}}), 100));
  TempDir dir;
  for (const char* run : {"first", "second"}) {
    SCOPED_TRACE(std::string(run) + " output");
    if (std::string(run) == "second") Engine(report).MarkDirty();
    const std::filesystem::path pdf = dir.file(std::string(run) + ".pdf");
    report->PrintToDisk(fbl::CreateDiskLocation(pdf.c_str()), fbl::zsql::kToPDF, 1, 0);
    int status = -1;
    const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(pdf.string()) + " -", &status);
    ASSERT_EQ(status, 0);
    const uint32_t pages = report->get_PageCount();
    ASSERT_GE(pages, 3u);
    size_t lines = 0;
    const std::regex shown(R"((on|now) (\d+)( of (\d+))?)");
    int page = 0;
    for (size_t from = 0; from < text.size(); ++page) {
      // pdftotext ends each page with a form feed. If the last one is missing, find gives the
      // largest size_t and min cuts it to the end of the text. For "a\fb\f" the starts are 0 and
      // 2, then 4 ends the loop, so no empty page is counted.
      const size_t feed = std::min(text.find('\f', from), text.size());
      const std::string onPage = text.substr(from, feed - from);
      from = feed + 1;
      for (auto it = std::sregex_iterator(onPage.begin(), onPage.end(), shown); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        // Each order prints an "on" and a "now"; counting only the first gives one per order.
        lines += match[1] == "on";
        EXPECT_EQ(match[2], std::to_string(page + 1)) << match[0];
        if (match[4].matched) {
          EXPECT_EQ(match[4], std::to_string(pages)) << match[0];
        }
      }
    }
    // Without this count the checks above would pass on a text in which nothing matched.
    EXPECT_EQ(lines, SqlOrders(data.file).size());
  }
}

}  // namespace

namespace {

// Customers, their orders in a sub-report and each order's lines in a table inside it,
// seeded shapes, checked against SQLite.
TEST(MasterDetail, CustomersOrdersAndLinesMatchSqlite) {
  const uint32_t seeds = zrtest::GenerationSeeds(10);
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    // Every third seed has long tables that split across pages.
    const int maxLines = seed % 3 == 0 ? 60 : static_cast<int>(seed % 6);
    // Gives 1 to 7 customers and 1 to 9 orders. Seed 4 makes 5 customers, 5 orders and 4 lines;
    // seed 7 wraps to 1 customer, with 8 orders and 1 line. Outside the long shapes the line limit
    // is 1, 2, 4 or 5.
    const std::string script =
        RandomShopScript(seed, 1 + static_cast<int>(seed % 7), 1 + static_cast<int>(seed % 9), maxLines);
    zrtest::MasterDetailData data(script);
    zrtest::ReportPtr report = zrtest::MakeReport(Select(*data.source, kMasterQuery), zrtest::ShopDefinition());
    report->put_LogEnabled(true);
    const uint32_t pages = report->get_PageCount();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(pages) + " pages");
    const std::vector<zrtest::Placed> lines = zrtest::Layout(report);
    EXPECT_EQ(zrtest::CheckShop(lines, data.file), "");
    for (uint32_t page = 1; page <= pages; ++page) {
      EXPECT_EQ(zrtest::TextsOnPage(lines, L"PageTitle", static_cast<int>(page)).size(), 1u) << "page " << page;
      EXPECT_EQ(zrtest::TextsOnPage(lines, L"Footer", static_cast<int>(page)).size(), 1u) << "page " << page;
    }
    const std::wstring log = report->TakeLogs().wstr();
    // Leaving off the first letter finds both "Error" and "error".
    EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
  }
}

}  // namespace

namespace {

// The same report as a PDF: valid, and its text shows each order's line total after the
// order's lines, in SQLite's order.
TEST(MasterDetail, PdfShowsTheTotalsInOrder) {
  zrtest::TempDir dir;
  zrtest::MasterDetailData data(RandomShopScript(5, 4, 4, 4));
  zrtest::ReportPtr report = zrtest::MakeReport(Select(*data.source, kMasterQuery), zrtest::ShopDefinition());
  const std::filesystem::path pdf = dir.file("shop.pdf");
  report->PrintToDisk(fbl::CreateDiskLocation(pdf.c_str()), fbl::zsql::kToPDF, 1, 0);
  int status = -1;
  // A failed check only marks the test, and the text is still compared; a failed pdftotext stops
  // it, as there would be no text to read.
  zrtest::CommandOutput("qpdf --check " + zrtest::ShellQuote(pdf.string()), &status);
  EXPECT_EQ(status, 0);
  const std::string text = zrtest::CommandOutput("pdftotext -layout " + zrtest::ShellQuote(pdf.string()) + " -", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(zrtest::CheckOrderTotalsInText(text, data.file), "") << text;
}

}  // namespace
