// Customers, their orders in a sub-report and each order's lines in a table, from the
// server, checked against SQLite over the same rows.
#include "LT/text/Utf8.h"
#include "ServerSides.h"
#include "support/MasterDetail.h"
#include "support/SalesDatabase.h"

namespace zrtest {
namespace {

// Adds nothing to OnServer, which supplies the Exec, Open and server calls the tests use; as a
// template it lets one test body run against the sides listed in ServerSides.
template <class Side>
class MasterDetailServer : public OnServer<Side> {};
TYPED_TEST_SUITE(MasterDetailServer, ServerSides, SideNames);

// One generated script fills both the server and the SQLite file; CheckShop then compares the
// laid-out report with the SQLite side and returns a text that is empty when they agree.
TYPED_TEST(MasterDetailServer, CustomersOrdersAndLinesMatchSqlite) {
  for (unsigned seed : {3u, 11u}) {
    SCOPED_TRACE(seed);
    const std::string script = RandomShopScript(seed, 6, 8, 5);
    // The second seed and the other tests reuse these table names, so what an earlier run left
    // must go first; IF EXISTS lets the very first run through.
    this->Exec("DROP TABLE IF EXISTS order_lines; DROP TABLE IF EXISTS orders; DROP TABLE IF EXISTS customers");
    this->Exec(script);
    MasterDetailData sqlite(script);
    fbl::smart_ptr<fbl::zsql::I_DataSource> server = this->Open();
    ReportPtr report = MakeReport(Select(*server, L"SELECT id, name FROM customers ORDER BY id"), ShopDefinition());
    report->put_LogEnabled(true);
    EXPECT_GE(report->get_PageCount(), 1u);
    EXPECT_EQ(CheckShop(Layout(report), sqlite.file), "");
    const std::wstring log = report->TakeLogs().wstr();
    // Leaving off the first letter lets one search match both "Error" and "error".
    EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
  }
}

// The child's rows keep its query's own order under the link conditions, which wrap it as a
// derived table that a server need not keep in order; checked against the same ORDER BY run
// on the server.
TYPED_TEST(MasterDetailServer, ChildRowsKeepTheirQueryOrder) {
  const std::string script = RandomShopScript(5, 8, 9, 0);
  this->Exec("DROP TABLE IF EXISTS order_lines; DROP TABLE IF EXISTS orders; DROP TABLE IF EXISTS customers");
  this->Exec(script);
  // The link ties Main's id to Sub's customer_id. In the child's query, id breaks ties between
  // equal amounts, so there is exactly one right order to compare with.
  Entries nested = {{L"^report_data", OrdersDefinition()},
                    {L"^query_text", QueryBinding(L"SELECT id, customer_id, amount FROM orders ORDER BY amount DESC, id")},
                    {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})},
                    {L"print_if_empty", L"0"}};
  ReportPtr report = MakeReport(Select(*this->Open(), L"SELECT id, name FROM customers ORDER BY id"),
                                CustomersDefinition(L"subreport", nested));
  report->put_LogEnabled(true);
  EXPECT_GE(report->get_PageCount(), 1u);
  std::vector<std::wstring> shown, expected;
  for (const PlacedOrder& order : PlacedOrders(Layout(report), L"OrderId")) shown.push_back(order.customer + L" / " + order.order);
  // Sorting by c.id first follows the master query, and the rest repeats the child's own ORDER BY.
  // The inner join drops customers without orders, which add nothing to the shown list either.
  for (const auto& row : this->server().Query("SELECT c.name, o.id FROM customers c JOIN orders o ON o.customer_id = c.id "
                                              "ORDER BY c.id, o.amount DESC, o.id")) {
    expected.push_back(LT::FromUtf8(row.at(0)) + L" / " + LT::FromUtf8(row.at(1)));
  }
  EXPECT_EQ(shown, expected);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
}

// A sub-report linked on a timestamp finds its rows when the stamps differ in microseconds
// only: read back to the millisecond, the link's value matched none of them.
TYPED_TEST(MasterDetailServer, ALinkOnMicrosecondStampsFindsItsRows) {
  this->Exec("DROP TABLE IF EXISTS order_lines; DROP TABLE IF EXISTS orders; DROP TABLE IF EXISTS customers");
  this->Exec("CREATE TABLE customers (id INTEGER, name VARCHAR(20), stamp TIMESTAMP(6) NULL)");
  // customer_id holds a stamp here instead of a number, so the link compares two TIMESTAMP(6)
  // columns.
  this->Exec("CREATE TABLE orders (id INTEGER, customer_id TIMESTAMP(6) NULL, amount INTEGER)");
  // Cut to milliseconds, one and two would both read 10:00:00.000, and three would read
  // 10:00:00.123, the stamp of four.
  this->Exec("INSERT INTO customers VALUES (1, 'one', '2024-01-01 10:00:00.000001'), (2, 'two', '2024-01-01 10:00:00.000002'),"
             " (3, 'three', '2024-01-01 10:00:00.123456'), (4, 'four', '2024-01-01 10:00:00.123')");
  // Order 42 is one microsecond later than customer three's stamp and belongs to nobody, so a link
  // that compares by the millisecond would show it wrongly.
  this->Exec("INSERT INTO orders VALUES (11, '2024-01-01 10:00:00.000001', 5), (21, '2024-01-01 10:00:00.000002', 6),"
             " (22, '2024-01-01 10:00:00.000002', 7), (31, '2024-01-01 10:00:00.123456', 8),"
             " (41, '2024-01-01 10:00:00.123', 9), (42, '2024-01-01 10:00:00.123457', 10)");
  Entries nested = {{L"^report_data", OrdersDefinition()},
                    {L"^query_text", QueryBinding(L"SELECT id, customer_id, amount FROM orders ORDER BY id")},
                    {L"map_fields", TreeXml({{L"/link0/Main", L"stamp"}, {L"/link0/Sub", L"customer_id"}})},
                    {L"print_if_empty", L"0"}};
  ReportPtr report = MakeReport(Select(*this->Open(), L"SELECT id, name, stamp FROM customers ORDER BY id"),
                                CustomersDefinition(L"subreport", nested));
  report->put_LogEnabled(true);
  EXPECT_GE(report->get_PageCount(), 1u);
  std::vector<std::wstring> shown, expected;
  for (const PlacedOrder& order : PlacedOrders(Layout(report), L"OrderId")) shown.push_back(order.customer + L" / " + order.order);
  for (const auto& row : this->server().Query("SELECT c.name, o.id FROM customers c JOIN orders o ON o.customer_id = c.stamp "
                                              "ORDER BY c.id, o.id")) {
    expected.push_back(LT::FromUtf8(row.at(0)) + L" / " + LT::FromUtf8(row.at(1)));
  }
  // Orders 11, 21, 22, 31 and 41 match. The fixed count keeps the test from passing with two empty
  // lists, should the server's join find nothing.
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(shown, expected);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
}

}  // namespace
}  // namespace zrtest
