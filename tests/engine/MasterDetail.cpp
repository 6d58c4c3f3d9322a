/*
 * Supplies data and definitions for tests of one report nested in another: an SQLite file, the XML
 * of a customers report and of an orders report, and helpers that read results. PlacedOrders pairs
 * printed orders with their customer, while SqlSubtotals and SqlOrders work out the expected
 * answers straight from the database, without the report engine. The orders report has no margins
 * and is 760 wide, the width that CustomersDefinition gives to the control holding it.
 */
#include "engine/MasterDetail.h"

#include "LT/text/Utf8.h"

namespace zrtest {

MasterDetailData::MasterDetailData(const std::string& sql) : file(mDir.file("orders.db")) {
  // The script runs first, so the source opens a file that already has its tables.
  RunSql(file, sql);
  source = fbl::zsql::Create_DataSource_zSQLite_local(file.wstring());
}

std::wstring OrdersDefinition(int32_t rowHeight) {
  // The body and both of its controls get the same height, so a row grows as a whole; the footer
  // keeps its place at 40.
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

std::wstring CustomersDefinition(const std::wstring& nestedType, const Entries& nested, int32_t paperHeight) {
  Entries report = {{L"name", L"Customers"}, {L"paper", L"A4"},       {L"size", L"840;300"},
                    {L"margin_left", L"10"}, {L"margin_top", L"10"}, {L"margin_right", L"10"},
                    {L"margin_bottom", L"10"}};
  // Zero or less leaves the paper at plain A4; a positive height is added as an entry of its own,
  // together with the A4 width of 210.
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

std::vector<PlacedOrder> PlacedOrders(const std::vector<Placed>& lines, const std::wstring& orderControl) {
  std::vector<PlacedOrder> placed;
  std::wstring customer;
  // The lines have to come in output order, because an order belongs to the last Name before it.
  // The customer carries on over a page that does not repeat the name, and is empty for an order
  // that precedes the first Name.
  for (const Placed& line : lines) {
    if (line.name == L"Name") customer = line.text;
    if (line.name == orderControl) placed.push_back({customer, line.text});
  }
  return placed;
}

namespace {

std::vector<std::wstring> Joined(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::wstring> out;
  // Only the first column is read, and a NULL in it becomes an empty text.
  for (const SqlRow& row : QuerySql(file, sql)) out.push_back(LT::FromUtf8(row.at(0).value_or("")));
  return out;
}

}  // namespace

std::vector<std::wstring> SqlSubtotals(const std::filesystem::path& file) {
  // Grouping by id keeps two customers of the same name apart, and the inner join leaves out
  // customers without orders. Amounts of 10 and 5 for a customer X give "X: 15".
  return Joined(file,
                "SELECT c.name || ': ' || SUM(o.amount) FROM customers c JOIN orders o ON o.customer_id = c.id "
                "GROUP BY c.id ORDER BY c.id");
}

std::vector<std::wstring> SqlOrders(const std::filesystem::path& file) {
  return Joined(file,
                "SELECT c.name || ' / ' || o.id FROM customers c JOIN orders o ON o.customer_id = c.id "
                "ORDER BY c.id, o.id");
}

}  // namespace zrtest
