/*
 * Builds report definitions that nest orders, and order lines, under customers, and checks what
 * such reports show against SQL run on the same SQLite file. A test makes the database from a
 * script, written by hand or by RandomShopScript, and runs a definition over it. It then passes
 * the placed texts to PlacedOrders or CheckShop, or the text output to CheckOrderTotalsInText. The
 * checks find values by control name, so the names in the definitions and in the checks must
 * change together.
 */
#include "support/MasterDetail.h"

#include <random>
#include <sstream>

#include "LT/text/Utf8.h"

namespace zrtest {

// The script runs before the data source is made, so the tables exist by the time a report reads
// through it.
MasterDetailData::MasterDetailData(const std::string& sql) : file(mDir.file("orders.db")) {
  RunSql(file, sql);
  source = fbl::zsql::Create_DataSource_zSQLite_local(file.wstring());
}

// rowHeight sets the height of the body band and of both fields in it: 16 gives sizes "760;16" and
// "100;16". The footer stays at 40 whatever the height, so values up to 40 keep the body above it.
std::wstring OrdersDefinition(int32_t rowHeight) {
  const std::wstring row = std::to_wstring(rowHeight);
  return DefinitionBuilder()
      .Value(L"/api", L"4")
      .Value(L"/PMX", L"4")
      .Value(L"/PMY", L"4")
      .Control(L"C01_Orders", L"report",
               {{L"name", L"Orders"}, {L"size", L"760;100"}, {L"margin_left", L"0"}, {L"margin_top", L"0"},
                {L"margin_right", L"0"}, {L"margin_bottom", L"0"}})
      .Control(L"C02_Body", L"reportbody", {{L"name", L"OrderBody"}, {L"position", L"0;0"}, {L"size", L"760;" + row}})
      .Control(L"C03_OrderId", L"expression",
               {{L"name", L"OrderId"}, {L"label", L"$F(id)"}, {L"position", L"0;0"}, {L"size", L"100;" + row}})
      .Control(L"C04_Amount", L"expression",
               {{L"name", L"Amount"}, {L"label", L"$F(amount)"}, {L"position", L"200;0"}, {L"size", L"100;" + row}})
      .Control(L"C05_RF", L"reportfooter", {{L"name", L"OrdersFooter"}, {L"position", L"0;40"}, {L"size", L"760;16"}})
      .Control(L"C06_Subtotal", L"summary",
               {{L"name", L"Subtotal"}, {L"value", L"amount"}, {L"position", L"200;40"}, {L"size", L"200;16"}})
      .Xml();
}

std::wstring QueryBinding(const std::wstring& query) { return TreeXml({{L"/query", query}}); }

// The caller chooses the type of the nested control and adds its own entries after the common
// name, position and size. Vertically, each control lies between its own band and the next one:
// the body band is at 60, the name at 80, the nested control at 104 and the page footer at 200.
std::wstring CustomersDefinition(const std::wstring& nestedType, const Entries& nested, int32_t paperHeight) {
  Entries report = {{L"name", L"Customers"}, {L"paper", L"A4"},       {L"size", L"840;300"},
                    {L"margin_left", L"10"}, {L"margin_top", L"10"}, {L"margin_right", L"10"},
                    {L"margin_bottom", L"10"}};
  // With 0 or less the paper is just A4; a positive height adds an explicit height together with a
  // width of 210.
  if (paperHeight > 0) {
    report.push_back({L"^paper_height", std::to_wstring(paperHeight)});
    report.push_back({L"^paper_width", L"210"});
  }
  Entries control = {{L"name", L"Orders"}, {L"position", L"40;104"}, {L"size", L"760;20"}};
  control.insert(control.end(), nested.begin(), nested.end());
  return DefinitionBuilder()
      .Value(L"/api", L"4")
      .Value(L"/PMX", L"4")
      .Value(L"/PMY", L"4")
      .Control(L"C01_Customers", L"report", report)
      .Control(L"C02_PH", L"pageheader", {{L"name", L"PH"}, {L"position", L"0;0"}, {L"size", L"840;16"}})
      .Control(L"C03_Title", L"expression",
               {{L"name", L"PageTitle"}, {L"label", L"Customers"}, {L"position", L"40;20"}, {L"size", L"300;20"}})
      .Control(L"C04_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;60"}, {L"size", L"840;16"}})
      .Control(L"C05_Name", L"expression",
               {{L"name", L"Name"}, {L"label", L"$F(name)"}, {L"position", L"40;80"}, {L"size", L"200;20"}})
      .Control(L"C06_Orders", nestedType, control)
      .Control(L"C07_PF", L"pagefooter", {{L"name", L"PF"}, {L"position", L"0;200"}, {L"size", L"840;16"}})
      .Control(L"C08_Footer", L"expression",
               {{L"name", L"Footer"}, {L"label", L"End of page"}, {L"position", L"40;220"}, {L"size", L"300;20"}})
      .Xml();
}

// A placed line does not say whose order it is, so the last "Name" seen is carried forward; the
// lines must come in reading order. Name A, order 1, order 2, Name B, order 3 gives (A, 1), (A,
// 2), (B, 3). An order ahead of any name gets an empty customer.
std::vector<PlacedOrder> PlacedOrders(const std::vector<Placed>& lines, const std::wstring& orderControl) {
  std::vector<PlacedOrder> placed;
  std::wstring customer;
  for (const Placed& line : lines) {
    if (line.name == L"Name") customer = line.text;
    if (line.name == orderControl) placed.push_back({customer, line.text});
  }
  return placed;
}

namespace {

// Takes the first column of each row, so the query has to join its values into one text; NULL
// becomes an empty string.
std::vector<std::wstring> Joined(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::wstring> out;
  for (const SqlRow& row : QuerySql(file, sql)) out.push_back(LT::FromUtf8(row.at(0).value_or("")));
  return out;
}

}  // namespace

// Gives texts such as "C1: 300". Grouping by id keeps two customers of the same name apart, and
// the inner join leaves out customers without orders.
std::vector<std::wstring> SqlSubtotals(const std::filesystem::path& file) {
  return Joined(file,
                "SELECT c.name || ': ' || SUM(o.amount) FROM customers c JOIN orders o ON o.customer_id = c.id "
                "GROUP BY c.id ORDER BY c.id");
}

std::vector<std::wstring> SqlOrders(const std::filesystem::path& file) {
  return Joined(file,
                "SELECT c.name || ' / ' || o.id FROM customers c JOIN orders o ON o.customer_id = c.id "
                "ORDER BY c.id, o.id");
}

// The same arguments give the same script, since mt19937 has a fixed sequence and each statement
// draws at most once. customers must be at least 1, as its INSERT is written unconditionally, and
// maxOrders and maxLines must not be negative.
std::string RandomShopScript(unsigned seed, int customers, int maxOrders, int maxLines) {
  std::mt19937 random(seed);
  std::string people, orders, lines;
  int order = 0, line = 0;
  for (int c = 1; c <= customers; ++c) {
    people += std::string(people.empty() ? "" : ", ") + "(" + std::to_string(c) + ", 'C" + std::to_string(c) + "')";
    // The + 1 makes maxOrders itself possible: with 3, the remainder is 0 to 3. A customer may
    // thus have no orders and, likewise below, an order no lines.
    const int orderCount = static_cast<int>(random() % static_cast<unsigned>(maxOrders + 1));
    for (int o = 0; o < orderCount; ++o) {
      // Order and line ids run on across customers and do not restart, so an id alone identifies
      // its row.
      ++order;
      // Amounts run from -10000 to 39999, so subtotals can be negative too. They are drawn
      // independently of the line amounts and do not add up from them.
      orders += std::string(orders.empty() ? "" : ", ") + "(" + std::to_string(order) + ", " + std::to_string(c) + ", " +
                std::to_string(static_cast<int>(random() % 50000) - 10000) + ")";
      const int lineCount = static_cast<int>(random() % static_cast<unsigned>(maxLines + 1));
      for (int l = 0; l < lineCount; ++l) {
        lines += std::string(lines.empty() ? "" : ", ") + "(" + std::to_string(++line) + ", " + std::to_string(order) +
                 ", " + std::to_string(static_cast<int>(random() % 9000) - 1000) + ")";
      }
    }
  }
  std::string script =
      "CREATE TABLE customers (id INTEGER, name VARCHAR(20));\n"
      "CREATE TABLE orders (id INTEGER, customer_id INTEGER, amount INTEGER);\n"
      "CREATE TABLE order_lines (id INTEGER, order_id INTEGER, amount INTEGER);\n";
  script += "INSERT INTO customers VALUES " + people + ";\n";
  // An INSERT without any rows is not valid SQL, so it is left out when no order was drawn; the
  // same holds for the lines.
  if (!orders.empty()) script += "INSERT INTO orders VALUES " + orders + ";\n";
  if (!lines.empty()) script += "INSERT INTO order_lines VALUES " + lines + ";\n";
  return script;
}

// Each order prints its id and a table of its lines. The table's query reads the lines of all
// orders, and map_fields ties order_id to the id of the current order. CheckShop compares "body0"
// with the line id and "total1" with the sum of the amounts, so swapping columns a and b would
// break it.
std::wstring OrdersWithLinesDefinition() {
  const std::wstring columns = TreeXml({{L"/header/a/expression", L"Line"},
                                        {L"/header/b/expression", L"Amount"},
                                        {L"/body/a/expression", L"$F(id)"},
                                        {L"/body/b/expression", L"$F(amount)"},
                                        {L"/total/a/expression", L"Order total"},
                                        {L"/total/b/expression", L"Sum(amount)"},
                                        {L"/total/b/kind", L"1"}});
  return DefinitionBuilder()
      .Value(L"/api", L"4")
      .Control(L"C01_Orders", L"report",
               {{L"name", L"Orders"}, {L"size", L"760;100"}, {L"margin_left", L"0"}, {L"margin_top", L"0"},
                {L"margin_right", L"0"}, {L"margin_bottom", L"0"}})
      .Control(L"C02_Body", L"reportbody", {{L"name", L"OrderBody"}, {L"position", L"0;0"}, {L"size", L"760;16"}})
      .Control(L"C03_OrderId", L"expression",
               {{L"name", L"OrderId"}, {L"label", L"$F(id)"}, {L"position", L"0;0"}, {L"size", L"100;16"}})
      .Control(L"C04_Lines", L"table",
               {{L"name", L"Lines"},
                {L"position", L"40;20"},
                {L"size", L"600;60"},
                {L"^query_text", QueryBinding(L"SELECT id, order_id, amount FROM order_lines ORDER BY id")},
                {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"order_id"}})},
                {L"columns", columns},
                {L"has_total", L"1"},
                {L"print_if_empty", L"0"}})
      .Control(L"C05_RF", L"reportfooter", {{L"name", L"OrdersFooter"}, {L"position", L"0;100"}, {L"size", L"760;16"}})
      .Control(L"C06_Subtotal", L"summary",
               {{L"name", L"Subtotal"}, {L"value", L"amount"}, {L"position", L"200;100"}, {L"size", L"200;16"}})
      .Xml();
}

// Three levels: customers, an orders subreport linked by customer_id, and the lines table inside
// it. The whole orders definition travels as text in ^report_data. Empty subreports are not to
// print, which suits the inner joins in the checks.
std::wstring ShopDefinition() {
  return CustomersDefinition(
      L"subreport", {{L"^report_data", OrdersWithLinesDefinition()},
                     {L"^query_text", QueryBinding(L"SELECT id, customer_id, amount FROM orders ORDER BY id")},
                     {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})},
                     {L"print_if_empty", L"0"}});
}

namespace {

std::string Narrow(const std::wstring& text) { return LT::ToUtf8String(text); }

// The first place where two lists differ, or empty.
std::string Compare(const char* what, const std::vector<std::wstring>& shown, const std::vector<std::wstring>& sql) {
  // Runs to the longer list, so a missing or surplus entry is reported as well: {a} against {a, b}
  // gives "#2: shows (nothing), SQLite says b".
  for (size_t i = 0; i < std::max(shown.size(), sql.size()); ++i) {
    const std::string a = i < shown.size() ? Narrow(shown[i]) : "(nothing)";
    const std::string b = i < sql.size() ? Narrow(sql[i]) : "(nothing)";
    if (a != b) return std::string(what) + " #" + std::to_string(i + 1) + ": shows " + a + ", SQLite says " + b;
  }
  return std::string();
}

}  // namespace

// Returns the first difference, or an empty string when all four lists agree. Lines must come in
// reading order, because each value is labelled with the customer and order last seen.
std::string CheckShop(const std::vector<Placed>& lines, const std::filesystem::path& sqlite) {
  std::vector<std::wstring> orders, orderLines, orderTotals, subtotals;
  std::wstring customer, order;
  for (const Placed& line : lines) {
    if (line.name == L"Name") customer = line.text;
    if (line.name == L"OrderId") {
      order = line.text;
      orders.push_back(customer + L" / " + order);
    }
    // The customer and order go into the text, so a line printed under the wrong order differs
    // even when its own id is right.
    if (line.name == L"body0") orderLines.push_back(customer + L" / " + order + L" / " + line.text);
    if (line.name == L"total1") orderTotals.push_back(customer + L" / " + order + L": " + line.text);
    // The subtotal stands in the footer after all orders of a customer, so it is labelled with the
    // customer alone.
    if (line.name == L"Subtotal") subtotals.push_back(customer + L": " + line.text);
  }
  // Orders without lines drop out of this join, so neither a line nor a total is expected for
  // them.
  const char* joined = " FROM customers c JOIN orders o ON o.customer_id = c.id JOIN order_lines l ON l.order_id = o.id ";
  std::string wrong = Compare("order", orders, SqlOrders(sqlite));
  if (wrong.empty()) {
    wrong = Compare("line", orderLines,
                    Joined(sqlite, std::string("SELECT c.name || ' / ' || o.id || ' / ' || l.id") + joined +
                                       "ORDER BY c.id, o.id, l.id"));
  }
  if (wrong.empty()) {
    wrong = Compare("order total", orderTotals,
                    Joined(sqlite, std::string("SELECT c.name || ' / ' || o.id || ': ' || SUM(l.amount)") + joined +
                                       "GROUP BY o.id ORDER BY c.id, o.id"));
  }
  // These subtotals sum the amounts of the orders, not those of their lines.
  if (wrong.empty()) wrong = Compare("customer subtotal", subtotals, SqlSubtotals(sqlite));
  return wrong;
}

// Walks the text once, pairing the next "Order total" with the next sum from SQL; the totals must
// therefore appear by customer id, then order id. The sum may stand anywhere in the rest of that
// line.
std::string CheckOrderTotalsInText(const std::string& text, const std::filesystem::path& sqlite) {
  size_t at = 0;
  int order = 0;
  for (const SqlRow& row : QuerySql(sqlite, "SELECT SUM(l.amount) FROM orders o JOIN order_lines l ON l.order_id = o.id "
                                            "GROUP BY o.id ORDER BY o.customer_id, o.id")) {
    ++order;
    at = text.find("Order total", at);
    if (at == std::string::npos) return "order total #" + std::to_string(order) + " is missing";
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.find(row.at(0).value()) == std::string::npos) {
      return "order total #" + std::to_string(order) + ": shows '" + line + "', SQLite says " + row.at(0).value();
    }
    // When the last line has no line break, this is npos; a further search then finds nothing, so
    // a sum still expected is reported as missing.
    at = end;
  }
  // Catches surplus totals, such as one printed for an order without lines.
  if (text.find("Order total", at) != std::string::npos) return "more order totals than orders with lines";
  return std::string();
}

}  // namespace zrtest
