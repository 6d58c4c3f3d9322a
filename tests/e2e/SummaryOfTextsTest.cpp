// Summaries over text and date columns of SQLite equal SQLite's own aggregates: minima and
// maxima are the first and last text or date, sums and averages count a text as the decimal
// number it starts with ('3e1 cats' as 30, 'inf' and '0x1A' as 0). A pattern shows the first and
// last date as strftime writes them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// One render covers all cases: each summary sits in the report footer beside a label that names
// it, the PDF's text is read back into a map keyed by that label, and each entry is compared with
// the same aggregate run by SQLite on the same database file.
TEST(SummaryOfTexts, EqualSqlitesAggregates) {
  ZR_REQUIRE_TOOLS("pdftotext");
  TempDir dir;
  // Both columns hold NULLs, so COUNT differs from the eight rows: 7 for name, 4 for d. SUM(name)
  // is 12 + 30 = 42 and AVG(name) is 42 / 7 = 6.
  MakeDatabaseFromSql("CREATE TABLE things (name TEXT, d DATE);\n"
                      "INSERT INTO things VALUES ('pear', '2024-01-05'), ('12 apples', '2023-12-31'),\n"
                      "  ('Émile', NULL), (NULL, '2025-06-01'), ('apple', '2024-02-29'),\n"
                      "  ('0x1A', NULL), ('inf', NULL), ('3e1 cats', NULL);\n",
                      dir.file("things.db"));
  const struct {
    const wchar_t* type;
    const char* sql;
  } kinds[] = {{L"4", "SUM"}, {L"0", "AVG"}, {L"3", "MIN"}, {L"2", "MAX"}, {L"1", "COUNT"}};
  E2eReport report(L"Things");
  // Twelve rows of 24 units: five kinds for two columns, plus the two patterned dates. Another
  // kind or column needs a taller footer.
  report.Band(L"reportbody", 4).Band(L"reportfooter", 24 * 12);
  int y = 0;
  for (const wchar_t* column : {L"name", L"d"}) {
    for (const auto& kind : kinds) {
      const std::wstring label = LT::FromUtf8(kind.sql) + L"_" + column;
      report.Add(L"label", L"L" + label, 60, y, 200, 20, {{L"label", label}})
          .Add(L"summary", L"S" + label, 300, y, 400, 20, {{L"value", column}, {L"type", kind.type}});
      y += 24;
    }
  }
  // These labels differ from MIN_d and MAX_d, so the plain and the patterned results keep separate
  // keys in the map.
  const struct {
    const wchar_t* label;
    const wchar_t* type;
    const wchar_t* pattern;
    const char* sql;
  } patterned[] = {{L"MINDAY_d", L"3", L"dd.MM.yyyy", "strftime('%d.%m.%Y', MIN(d))"},
                   {L"MAXDAY_d", L"2", L"MM/dd/yyyy", "strftime('%m/%d/%Y', MAX(d))"}};
  for (const auto& p : patterned) {
    report.Add(L"label", std::wstring(L"L") + p.label, 60, y, 200, 20, {{L"label", p.label}})
        .Add(L"summary", std::wstring(L"S") + p.label, 300, y, 400, 20,
             {{L"value", L"d"}, {L"type", p.type}, {L"pattern", p.pattern}});
    y += 24;
  }
  report.Write(dir.file("things.xml"));
  const HostRun run = RunHost({"render", "things.xml", "--data", "things.db", "--query", "SELECT name, d FROM things",
                               "-o", "things.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> shown;
  std::istringstream lines(CommandOutput("pdftotext -layout " + ShellQuote(dir.file("things.pdf").string()) + " -"));
  for (std::string line; std::getline(lines, line);) {
    // The first run of two blanks ends the label. A single blank does not split, so a value with
    // one inside stays whole.
    const size_t gap = line.find("  ");
    if (gap == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', gap);
    shown[line.substr(line.find_first_not_of(' '), gap - line.find_first_not_of(' '))] = line.substr(value);
  }
  for (const char* column : {"name", "d"}) {
    for (const auto& kind : kinds) {
      const std::string label = std::string(kind.sql) + "_" + column;
      // An aggregate without GROUP BY gives exactly one row, and both columns hold values, so the
      // first cell is not NULL.
      const std::string expected =
          *QuerySql(dir.file("things.db"), "SELECT " + std::string(kind.sql) + "(" + column + ") FROM things")[0][0];
      // Checked first because operator[] would add an empty text for a missing label, and
      // std::stod throws on that.
      ASSERT_TRUE(shown.count(label)) << label;
      // Compared as numbers, so 42 and 42.0 count as equal.
      if (std::string(kind.sql) == "SUM" || std::string(kind.sql) == "AVG") {
        EXPECT_DOUBLE_EQ(std::stod(shown[label]), std::stod(expected)) << label << ": " << shown[label];
      } else {
        EXPECT_EQ(shown[label], expected) << label;
      }
    }
  }
  for (const auto& p : patterned) {
    const std::string label = LT::ToUtf8String(p.label);
    // The earliest day, 2023-12-31, must read 31.12.2023 and the latest, 2025-06-01, must read
    // 06/01/2025. A missing label gives an empty text and fails here.
    EXPECT_EQ(shown[label], *QuerySql(dir.file("things.db"), std::string("SELECT ") + p.sql + " FROM things")[0][0]) << label;
  }
}

}  // namespace
}  // namespace zrtest
