// Customers, their orders in a sub-report and each order's lines in a table, from the
// server, checked against SQLite over the same rows.
#include "LT/text/Utf8.h"
#include "ServerSides.h"
#include "support/MasterDetail.h"
#include "support/SalesDatabase.h"

namespace zrtest {
namespace {

template <class Side>
class MasterDetailServer : public OnServer<Side> {};
TYPED_TEST_SUITE(MasterDetailServer, ServerSides, SideNames);

TYPED_TEST(MasterDetailServer, CustomersOrdersAndLinesMatchSqlite) {
  for (unsigned seed : {3u, 11u}) {
    SCOPED_TRACE(seed);
    const std::string script = RandomShopScript(seed, 6, 8, 5);
    this->Exec("DROP TABLE IF EXISTS order_lines; DROP TABLE IF EXISTS orders; DROP TABLE IF EXISTS customers");
    this->Exec(script);
    MasterDetailData sqlite(script);
    fbl::smart_ptr<fbl::zsql::I_DataSource> server = this->Open();
    ReportPtr report = MakeReport(Select(*server, L"SELECT id, name FROM customers ORDER BY id"), ShopDefinition());
    report->put_LogEnabled(true);
    EXPECT_GE(report->get_PageCount(), 1u);
    EXPECT_EQ(CheckShop(Layout(report), sqlite.file), "");
    const std::wstring log = report->TakeLogs().wstr();
    EXPECT_EQ(log.find(L"rror"), std::wstring::npos) << LT::ToUtf8String(log);
  }
}

}  // namespace
}  // namespace zrtest
