// Totals of a report over BIGINT and DECIMAL columns are the server's own, digit for digit:
// sums, minima and maxima exactly, averages to the places the report rounds them to.
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ServerSides.h"
#include "e2e/E2eReport.h"
#include "e2e/HostProgram.h"
#include "support/ExternalTools.h"

namespace zrtest {
namespace {

const char* const kColumns[] = {"big", "num"};
// The summary types by their number in a definition, and the SQL that computes each.
struct Kind {
  const wchar_t* type;
  const char* name;
  const char* sql;  // % stands for the column
};
const Kind kKinds[] = {{L"4", "sum", "SUM(%)"},
                       {L"3", "min", "MIN(%)"},
                       {L"2", "max", "MAX(%)"},
                       {L"1", "count", "COUNT(%)"},
                       {L"0", "avg", "ROUND(SUM(%) * 1.0000000000 / COUNT(%), #)"}};

// The SQL of a kind for the column; an average rounds to six places or the column's ten.
std::string Replace(std::string text, const std::string& column) {
  for (size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, column);
  if (const size_t at = text.find('#'); at != std::string::npos) text.replace(at, 1, column == "big" ? "6" : "10");
  return text;
}

// "12.3400" and "12.34" alike: an average is shown without zeros past the values' places.
std::string WithoutTrailingZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Seeded rows of large whole numbers and decimals of 30 digits, some NULL.
std::string InsertRows(unsigned seed) {
  std::mt19937_64 random(seed);
  std::ostringstream sql;
  sql << "INSERT INTO totals (id, big, num) VALUES ";
  for (int id = 1; id <= 40; ++id) {
    const int64_t big = static_cast<int64_t>(random() >> 2) * (random() % 2 ? 1 : -1);
    std::string dec = (random() % 2 ? "-" : "") + std::to_string(random() % 100000000000ULL) +
                      std::to_string(random() % 1000000000ULL) + "." + std::to_string(10000000000ULL + random() % 10000000000ULL);
    dec.erase(dec.size() - 10, 1);  // ten places
    sql << (id > 1 ? ", " : "") << "(" << id << ", " << (id % 9 == 0 ? "NULL" : std::to_string(big)) << ", "
        << (id % 7 == 0 ? "NULL" : dec) << ")";
  }
  return sql.str();
}

template <class Side>
class HostSummaryTotals : public OnServer<Side> {
 protected:
  void SetUp() override {
    OnServer<Side>::SetUp();
    ZR_REQUIRE_TOOLS("pdftotext");
    this->Exec("DROP TABLE IF EXISTS totals");
    this->Exec("CREATE TABLE totals (id INTEGER, big BIGINT, num DECIMAL(30,10))");
    this->Exec(InsertRows(20261228));
    E2eReport report(L"Totals");
    report.Band(L"reportbody", 24).Add(L"field", L"Dec", 60, 0, 600, 20, {{L"field", L"num"}});
    report.Band(L"reportfooter", 24 * 11);
    int y = 0;
    for (const char* column : kColumns) {
      for (const Kind& kind : kKinds) {
        const std::wstring name = LT::FromUtf8(std::string(kind.name) + "_" + column);
        report.Add(L"label", L"L" + name, 60, y, 200, 20, {{L"label", name}})
            .Add(L"summary", L"S" + name, 300, y, 500, 20, {{L"value", LT::FromUtf8(column)}, {L"type", kind.type}});
        y += 24;
      }
    }
    report.Write(dir.file("totals.xml"));
  }

  // Each summary's label and the text shown beside it.
  std::map<std::string, std::string> Shown(const std::string& text) {
    std::map<std::string, std::string> shown;
    std::istringstream lines(text);
    for (std::string label, value; lines >> label;) {
      if (label.find('_') != std::string::npos && lines >> value) shown[label] = value;
    }
    return shown;
  }

  TempDir dir;
};
TYPED_TEST_SUITE(HostSummaryTotals, ServerSides, SideNames);

TYPED_TEST(HostSummaryTotals, EqualTheServersOwnAggregates) {
  const DatabaseServer& s = this->server();
  const std::string url = this->HostUrl();
  const HostRun run = RunHost({"render", "totals.xml", "--data", url, "--query", "SELECT big, num FROM totals ORDER BY id",
                               "-o", "totals.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("totals.pdf").string()) + " -");
  const std::map<std::string, std::string> shown = this->Shown(text);
  for (const char* column : kColumns) {
    for (const Kind& kind : kKinds) {
      const std::string label = std::string(kind.name) + "_" + column;
      const Rows expected = s.Query("SELECT " + Replace(kind.sql, column) + " FROM totals");
      ASSERT_EQ(expected.size(), 1u);
      const auto found = shown.find(label);
      ASSERT_NE(found, shown.end()) << label << " in\n" << text;
      const bool average = std::string(kind.name) == "avg";
      EXPECT_EQ(found->second, average ? WithoutTrailingZeros(expected[0][0]) : expected[0][0]) << label;
    }
  }
  // Every decimal shows as the server writes it.
  for (const auto& row : s.Query("SELECT num FROM totals WHERE num IS NOT NULL")) {
    EXPECT_NE(text.find(row[0]), std::string::npos) << row[0];
  }
}

}  // namespace
}  // namespace zrtest
