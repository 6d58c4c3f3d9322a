#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "ServerSides.h"
#include "engine/GenerationSupport.h"
#include "support/SqliteFile.h"

namespace zrtest {
namespace {

using fbl::smart_ptr;
using fbl::zsql::I_DataSource;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";

// The sales rows of the page generation fixtures, as portable SQL.
std::string FixtureSalesScript() {
  std::istringstream lines(ReadFile(std::filesystem::path(ZR_TEST_FIXTURES) / "engine" / "generation" / "generation.sql"));
  std::string script = "CREATE TABLE sales (region VARCHAR(20), item VARCHAR(20), amount INTEGER);\n";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("INSERT INTO sales ", 0) == 0) script += line + "\n";
  }
  return script;
}

// Seeded random rows: items named after their region, so that the order by item the
// definition asks for keeps each region's records together.
std::string RandomSalesScript(unsigned seed, int rows) {
  std::mt19937 random(seed);
  std::string script = "CREATE TABLE sales (region VARCHAR(20), item VARCHAR(20), amount INTEGER);\nINSERT INTO sales VALUES ";
  for (int i = 0; i < rows; ++i) {
    const std::string region = "R" + std::to_string(random() % 7);
    script += std::string(i ? ", " : "") + "('" + region + "', '" + region + "-" + std::to_string(10000 + i) + "', " +
              std::to_string(static_cast<int>(random() % 20000) - 5000) + ")";
  }
  return script + ";\n";
}

// The region subtotals, as the server sums them.
std::vector<std::wstring> SqlSubtotals(const DatabaseServer& server) {
  std::vector<std::wstring> sums;
  for (const auto& row : server.Query("SELECT region, SUM(amount) FROM sales GROUP BY region ORDER BY region")) {
    sums.push_back(LT::FromUtf8(row.at(1).data(), row.at(1).size()));
  }
  return sums;
}

template <class Side>
class ServerReport : public OnServer<Side> {
 protected:
  // The grouped definition over the rows from the server, which must lay out exactly as the
  // same rows from a SQLite file do.
  ReportPtr SameLayoutFromBoth(const std::string& script) {
    this->Exec("DROP TABLE IF EXISTS sales");
    this->Exec(script);
    TempDir dir;
    RunSql(dir.file("sales.db"), script);
    smart_ptr<I_DataSource> sqlite = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("sales.db").wstring());
    smart_ptr<I_DataSource> server = this->Open();
    ReportPtr fromSqlite = MakeReport(Select(*sqlite, kSales), Fixture("grouped_sales.xml"));
    ReportPtr fromServer = MakeReport(Select(*server, kSales), Fixture("grouped_sales.xml"));
    EXPECT_EQ(fromServer->get_PageCount(), fromSqlite->get_PageCount());
    EXPECT_EQ(DumpLayout(Engine(fromServer)), DumpLayout(Engine(fromSqlite)));
    EXPECT_EQ(fromServer->TakeLogs().wstr(), L"");
    return fromServer;
  }
};
TYPED_TEST_SUITE(ServerReport, ServerSides, SideNames);

TYPED_TEST(ServerReport, TheGroupedReportMatchesTheSQLiteRun) {
  ReportPtr report = this->SameLayoutFromBoth(FixtureSalesScript());
  EXPECT_EQ(report->get_PageCount(), 2u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Region"), (std::vector<std::wstring>{L"East", L"North", L"South", L"West"}));
  EXPECT_EQ(TextsOf(layout, L"Subtotal"), SqlSubtotals(this->server()));
}

TYPED_TEST(ServerReport, SeededRandomRowsMatchTheSQLiteRunAndTheServersSums) {
  for (unsigned seed : {7u, 2026u}) {
    SCOPED_TRACE(seed);
    ReportPtr report = this->SameLayoutFromBoth(RandomSalesScript(seed, 150 + static_cast<int>(seed % 50)));
    const std::vector<Placed> layout = Layout(report);
    EXPECT_EQ(TextsOf(layout, L"Subtotal"), SqlSubtotals(this->server()));
    EXPECT_EQ(TextsOf(layout, L"Item").size(),
              std::stoul(this->server().Query("SELECT COUNT(*) FROM sales").at(0).at(0)));
  }
}

// Grouped by region only, the records of a group keep the query's own order: the server
// sorts the wrapped query again (PostgreSQL's sort is not stable, MariaDB drops a derived
// table's order), so the order must be asked for outside. Checked against the same ORDER BY
// run on the server.
TYPED_TEST(ServerReport, RecordsKeepTheQueryOrderInsideEachGroup) {
  this->Exec("DROP TABLE IF EXISTS sales");
  this->Exec(RandomSalesScript(11, 400));
  const std::wstring definition = Fixture("grouped_sales.xml", {{L"/Controls/C01_Sales/Properties/^sort", L""}});
  struct Case {
    const wchar_t* query;
    const char* order;  // the same order over the table, the group first
  } cases[] = {
      {L"SELECT region, item, amount FROM sales ORDER BY amount DESC, item", "region, amount DESC, item"},
      {L"SELECT s.region, s.item, s.amount FROM sales s ORDER BY s.amount, 2 DESC", "region, amount, item DESC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LT::ToUtf8String(c.query));
    ReportPtr report = MakeReport(Select(*this->Open(), c.query), definition);
    EXPECT_GT(report->get_PageCount(), 1u);
    std::vector<std::wstring> expected;
    for (const auto& row : this->server().Query(std::string("SELECT item FROM sales ORDER BY ") + c.order)) {
      expected.push_back(LT::FromUtf8(row.at(0).data(), row.at(0).size()));
    }
    EXPECT_EQ(TextsOf(Layout(report), L"Item"), expected);
    EXPECT_EQ(report->TakeLogs().wstr(), L"");
  }
}

}  // namespace
}  // namespace zrtest
