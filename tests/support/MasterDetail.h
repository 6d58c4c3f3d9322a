#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GenerationSupport.h"
#include "support/DefinitionBuilder.h"

namespace zrtest {

// Four customers, one without orders, and seven orders, for MasterDetailData.
inline constexpr char kCustomers[] = R"(
CREATE TABLE customers(id INTEGER, name TEXT);
CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);
INSERT INTO customers VALUES (1, 'Ada'), (2, 'Bob'), (3, 'Cy'), (4, 'Di');
INSERT INTO orders VALUES (10, 1, 100), (11, 1, 250), (12, 2, 7), (13, 3, 40), (14, 3, 2), (15, 3, 1), (16, 1, 5);
)";
inline constexpr wchar_t kMasterQuery[] = L"SELECT id, name FROM customers ORDER BY id";
inline constexpr wchar_t kOrdersQuery[] = L"SELECT id, customer_id, amount FROM orders ORDER BY id";

// Customers with their orders in a SQLite file, and master/detail definitions over them: a
// customer per record, a sub-report of the customer's orders with a subtotal below them.
class MasterDetailData {
  TempDir mDir;  // first: the file lives in it

 public:
  // Tables customers(id, name) and orders(id, customer_id, amount) from the SQL text.
  explicit MasterDetailData(const std::string& sql);

  std::filesystem::path file;
  fbl::smart_ptr<fbl::zsql::I_DataSource> source;
};

// The definition of the orders list: one line per order (OrderId, Amount), the subtotal
// (Subtotal) in its report footer. The body band is `rowHeight` high.
std::wstring OrdersDefinition(int32_t rowHeight = 16);
// The data binding of a query, as "^query_text" holds it.
std::wstring QueryBinding(const std::wstring& query);
// A customer per record (Name) with a sub-report or table named Orders below it; page header
// (PageTitle) and footer (Footer) on every page. `nested` holds the nested control's
// properties besides its name, place and size.
std::wstring CustomersDefinition(const std::wstring& nestedType, const Entries& nested, int32_t paperHeight = 0);

// Where each order landed: the customer shown last before its line.
struct PlacedOrder {
  std::wstring customer;
  std::wstring order;
};
std::vector<PlacedOrder> PlacedOrders(const std::vector<Placed>& lines, const std::wstring& orderControl);
// "customer name: sum" for each customer with orders, from SQLite, in customer order.
std::vector<std::wstring> SqlSubtotals(const std::filesystem::path& file);
// Each order's "customer name / order id", from SQLite, in customer then order order.
std::vector<std::wstring> SqlOrders(const std::filesystem::path& file);

// A shop in portable SQL (SQLite, PostgreSQL, MariaDB): customers, their orders (with an
// amount) and the orders' lines order_lines(id, order_id, amount), seeded; some customers have
// no orders and some orders no lines.
std::string RandomShopScript(unsigned seed, int customers, int maxOrders, int maxLines);
// The orders list with a table of the order's lines below each order: Lines, cells body0 (the
// line's id), body1 (its amount), total1 (the order's sum of lines).
std::wstring OrdersWithLinesDefinition();
// The customers report over the orders list with its line tables.
std::wstring ShopDefinition();
// Checks a shop report's layout against SQLite over the same rows: every order once under
// its customer, every line once under its order, each order's line total and each customer's
// order subtotal equal to SQLite's sums. The first difference, or empty.
std::string CheckShop(const std::vector<Placed>& lines, const std::filesystem::path& sqlite);
// Checks a shop report's text (pdftotext -layout): one "Order total" line per order with
// lines, each with SQLite's sum, in customer then order order. The first difference, or empty.
std::string CheckOrderTotalsInText(const std::string& text, const std::filesystem::path& sqlite);

}  // namespace zrtest
