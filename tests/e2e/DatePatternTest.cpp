// Patterns on what SQLite gives: dates kept as ISO text in DATE, DATETIME and TIMESTAMP
// columns, and numbers of computed columns that declare no type.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/ExternalTools.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Renders two rows through five patterned fields, reads the PDF back as text and compares it with
// what SQLite's own strftime and printf give for the same table, so the expected text does not
// come from the report engine.
TEST(DatePattern, DateColumnsAndComputedColumnsFormatByTheirPattern) {
  ZR_REQUIRE_TOOLS("pdftotext");
  TempDir dir;
  MakeDatabaseFromSql("CREATE TABLE days (d DATE, dt DATETIME, ts TIMESTAMP, amount INTEGER);\n"
                      "INSERT INTO days VALUES ('2024-03-05', '2024-03-05 07:08:09', '2023-12-31 23:59:00', 12),\n"
                      "  ('1999-11-20', '2001-02-03 04:05:06', '2020-02-29 12:00:00', 345);\n",
                      dir.file("days.db"));
  E2eReport(L"Days")
      .Band(L"reportbody", 24)
      .Add(L"field", L"Day", 20, 0, 150, 20, {{L"field", L"d"}, {L"pattern", L"dd.MM.yyyy"}})
      .Add(L"field", L"DayKind", 180, 0, 150, 20, {{L"field", L"d"}, {L"pattern", L"yyyy/MM/dd"}, {L"kind", L"12"}})
      .Add(L"field", L"Moment", 340, 0, 180, 20, {{L"field", L"dt"}, {L"pattern", L"dd.MM.yyyy HH:mm"}})
      .Add(L"field", L"Stamp", 530, 0, 130, 20, {{L"field", L"ts"}, {L"pattern", L"dd.MM.yy"}})
      .Add(L"field", L"Value", 670, 0, 140, 20, {{L"field", L"v"}, {L"pattern", L"0.00"}})
      .Write(dir.file("days.xml"));
  // amount * 1 is an expression, so SQLite reports no declared type for v, unlike the three date
  // columns. ISO dates sort as text in date order, which puts the 1999 row first here and in the
  // expected query.
  const std::string query = "SELECT d, dt, ts, amount * 1 AS v FROM days ORDER BY d";
  const HostRun run = RunHost({"render", "days.xml", "--data", "days.db", "--query", query, "-o", "days.pdf"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(dir.file("days.pdf").string()) + " -");

  // What SQL makes of the same rows, as the patterns ask.
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("days.db").wstring());
  // Builds one text per row, its parts in the order the fields stand from left to right. The 1999
  // row gives 20.11.1999 1999/11/20 03.02.2001 04:05 29.02.20 345.00. SQLite's substr counts from
  // 1, so position 3 of 2020 leaves 20.
  auto cursor = Select(*source,
                       L"SELECT strftime('%d.%m.%Y', d) || ' ' || strftime('%Y/%m/%d', d) || ' ' ||"
                       L" strftime('%d.%m.%Y %H:%M', dt) || ' ' || strftime('%d.%m.', ts) ||"
                       L" substr(strftime('%Y', ts), 3) || ' ' ||"
                       L" printf('%.2f', amount) AS line FROM days ORDER BY d");
  // pdftotext's lines with their runs of blanks as one.
  std::vector<std::string> shown;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string joined;
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) shown.push_back(joined);
  }
  std::vector<std::string> expected;
  for (const std::wstring& line : Column(*cursor, L"line")) expected.push_back(LT::ToUtf8String(line));
  // Comparing whole lists also fails on a missing, extra or reordered line, so nothing else may
  // print text on the page.
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(text.find("2024-03-05"), std::string::npos) << text;
}

}  // namespace
}  // namespace zrtest
