// The zreport program on SQL Server (the test TDS server) and on an ODBC data source: the same
// pages as from the SQLite file of the rows.
#include <gtest/gtest.h>

#include <string>

#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/FakeTdsServer.h"
#include "support/OdbcConfig.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

const std::string kQuery = "SELECT region, item, amount FROM sales";

class HostOnOtherSources : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("pdftotext");
    MakeDatabase(ExampleFile("sales.sql"), database);
  }

  HostRun Render(const std::string& data, const std::string& output, const std::string& query = kQuery) {
    return RunHost({"render", ExampleFile("sales.xml").string(), "--data", data, "--query", query, "-o", output},
                   dir.path());
  }

  std::string Text(const std::string& pdf) {
    return CommandOutput("pdftotext -layout " + ShellQuote(dir.file(pdf).string()) + " -");
  }

  // The pages from the source and from the SQLite file, which must be the same.
  void ExpectSamePages(const std::string& data, const std::string& query = kQuery) {
    HostRun run = Render(database.string(), "sqlite.pdf", query);
    ASSERT_EQ(run.status, 0) << run.err;
    run = Render(data, "other.pdf", query);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = Text("other.pdf");
    EXPECT_NE(text.find("Apples"), std::string::npos) << text;
    EXPECT_EQ(text, Text("sqlite.pdf"));
  }

  TempDir dir;
  std::filesystem::path database = dir.file("sales.db");
};

TEST_F(HostOnOtherSources, OdbcRendersTheSamePagesAsSQLite) {
  UseOdbcDataSources({{"sales", kSqliteOdbcDriver, {{"Database", database.string()}}}});
  ExpectSamePages("odbc://dsn=sales");
  const HostRun run = Render("odbc://dsn=no_such_source", "none.pdf");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("Data source name not found"), std::string::npos) << run.err;
}

// The TDS server answers every query the report sends by running it on the SQLite file, so
// the pages can only match when the rows arrive whole and typed.
TEST_F(HostOnOtherSources, SqlServerRendersTheSamePagesAsSQLite) {
  FakeTdsServer server("report", "secret");
  server.AnswerOthers([this](const std::string& query) {
    if (query.rfind("SET ", 0) == 0) return TdsAnswer();
    // What SQL Server refuses inside the report's derived table, SQLite would take.
    const size_t open = query.find("FROM ( ");
    const std::string inner = open == std::string::npos ? "" : query.substr(open, query.rfind(") as foo") - open);
    if (inner.find("WITH ") != std::string::npos) return TdsFailure(156, "Incorrect syntax near the keyword 'WITH'.");
    if (inner.find("ORDER BY") != std::string::npos && inner.find("TOP ") == std::string::npos) {
      return TdsFailure(1033, "The ORDER BY clause is invalid in derived tables unless TOP, OFFSET or FOR XML is also"
                              " specified.");
    }
    // The query's columns, then the report's computed ones (the subtotals' amounts).
    std::vector<TdsColumn> columns = {
        {"region", TdsType::kNVarChar}, {"item", TdsType::kNVarChar}, {"amount", TdsType::kInt}};
    std::vector<std::vector<TdsCell>> rows;
    for (const SqlRow& row : QuerySql(database, query)) rows.emplace_back(row.begin(), row.end());
    for (size_t c = columns.size(); !rows.empty() && c < rows[0].size(); ++c) {
      columns.push_back({"InternalReportField" + std::to_string(c - 3), TdsType::kInt});
    }
    return TdsRows(columns, rows);
  });
  const std::string url = "mssql://host=127.0.0.1 port=" + std::to_string(server.port()) + " user=report dbname=shop";
  ExpectSamePages(url + " password=secret");
  // A query with a WITH list and an order of its own: the same records in the same order.
  ExpectSamePages(url + " password=secret",
                  "WITH s AS (SELECT region, item, amount FROM sales) SELECT * FROM s ORDER BY amount DESC, item");
  HostRun run = Render(url + " password=wrong", "none.pdf");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("Login failed for user 'report'."), std::string::npos) << run.err;
  run = Render(url + " password=secret ssl=true", "none.pdf");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("an encrypted connection is required"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zrtest
