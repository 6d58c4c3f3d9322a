// Expressions and patterns of a report over a server's own types: $E sees a DECIMAL as a
// number and a NULL as NULL on each server's SQL, a comparison's and a BOOLEAN column's false
// is false in a script, and a pattern shows a DECIMAL of 30 digits with every digit the
// server's ROUND gives.
#include <sstream>
#include <string>
#include <vector>

#include "ServerSides.h"
#include "e2e/E2eReport.h"
#include "e2e/HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Each record's line of the page text, from its "row" label to the line's end.
std::vector<std::string> RowLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (at = text.find("row", at)) != std::string::npos; at = end) {
    end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// The first value of each record's line: the word after its "row" label.
std::vector<std::string> FirstValues(const std::string& text) {
  std::vector<std::string> values;
  for (const std::string& line : RowLines(text)) {
    std::istringstream words(line);
    std::string row, value;
    words >> row >> value;
    values.push_back(value);
  }
  return values;
}

template <class Side>
class HostExpressions : public OnServer<Side> {
 protected:
  void SetUp() override {
    OnServer<Side>::SetUp();
    ZR_REQUIRE_TOOLS("pdftotext");
    this->Exec("DROP TABLE IF EXISTS expr");
    this->Exec("CREATE TABLE expr (id INTEGER, num DECIMAL(30,10), note VARCHAR(20), flag BOOLEAN)");
    this->Exec("INSERT INTO expr (id, num, note, flag) VALUES (1, 12345678901234567890.1234567891, NULL, TRUE), "
               "(2, -2.6790000000, 'O''Brien', FALSE), (3, 0.5, 'plain', NULL)");
    E2eReport report(L"Expressions");
    report.Band(L"reportbody", 24)
        .Add(L"label", L"Row", 0, 0, 40, 20, {{L"label", L"row"}})
        .Add(L"field", L"Id", 40, 0, 40, 20, {{L"field", L"id"}})
        .Add(L"field", L"Num", 80, 0, 300, 20, {{L"field", L"num"}, {L"pattern", L"#,##0.00"}})
        .Add(L"expression", L"Size", 380, 0, 100, 20, {{L"label", L"{JS}$E('num > 1') ? 'big' : 'small'"}})
        .Add(L"expression", L"Note", 480, 0, 220, 20,
             {{L"label", L"{JS}$E('note IS NULL') ? 'none' : 'note=' + $E('note')"}})
        .Add(L"expression", L"Flag", 700, 0, 80, 20, {{L"label", L"{JS}$F('flag') ? 'on' : 'off'"}});
    report.Write(dir.file("expr.xml"));
  }
  TempDir dir;
};
TYPED_TEST_SUITE(HostExpressions, ServerSides, SideNames);

TYPED_TEST(HostExpressions, MatchTheServersOwnSql) {
  const DatabaseServer& s = this->server();
  const std::string url = this->HostUrl();
  const HostRun run = RunHost({"render", "expr.xml", "--data", url, "--query", "SELECT id, num, note, flag FROM expr ORDER BY id",
                               "-o", "expr.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("expr.pdf").string()) + " -");
  const Rows expected = s.Query(
      "SELECT id, ROUND(num, 2), CASE WHEN num > 1 THEN 'big' ELSE 'small' END, "
      "CASE WHEN note IS NULL THEN 'none' ELSE CONCAT('note=', note) END, CASE WHEN flag THEN 'on' ELSE 'off' END "
      "FROM expr ORDER BY id");
  ASSERT_EQ(expected.size(), 3u);
  std::vector<std::string> lines = RowLines(text);
  for (std::string& line : lines) std::erase(line, ',');
  ASSERT_EQ(lines.size(), expected.size()) << text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string>& row = expected[i];
    for (const std::string& cell : row) {
      EXPECT_NE(lines[i].find(" " + cell), std::string::npos) << cell << " in " << lines[i] << "\n" << run.err;
    }
  }
}

// A quote the server's own way ('it\'s' on MariaDB, E'it\'s' on PostgreSQL) hides neither the
// query's ORDER BY, which the query wrapped for $E must repeat, nor its last line's comment,
// which must go before the query is wrapped.
TYPED_TEST(HostExpressions, TheServersOwnQuotesHideNoOrderAndNoComment) {
  const bool pg = std::is_same_v<TypeParam, PostgresSide>;
  const std::string query = std::string("SELECT id, num, note, flag FROM expr WHERE COALESCE(note, '') <> ") +
                            (pg ? "E'it\\'s'" : "'it\\'s'") + " ORDER BY id DESC -- newest first";
  const HostRun run = RunHost({"render", "expr.xml", "--data", this->HostUrl(), "--query", query, "-o", "expr.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("expr.pdf").string()) + " -");
  const std::vector<std::string> ids = FirstValues(text);
  std::vector<std::string> expected;
  for (const std::vector<std::string>& row : this->server().Query(query)) expected.push_back(row[0]);
  EXPECT_EQ(expected, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(ids, expected) << text << run.err;
}

// $E over a record of dates, booleans and NULLs: each value is a literal of its column's own
// kind, so SQL that treats it as a date or a boolean runs as the server runs it over the
// table, and a NULL is a NULL of its column's type (an untyped NULL is text on PostgreSQL:
// COALESCE(amount, 0) would fail).
TYPED_TEST(HostExpressions, DatesBooleansAndNullsKeepTheirKind) {
  this->Exec("DROP TABLE IF EXISTS kinds");
  this->Exec("CREATE TABLE kinds (id INTEGER, d DATE, flag BOOLEAN, amount INTEGER)");
  this->Exec("INSERT INTO kinds VALUES (1, '2024-03-01', TRUE, 5), (2, '2023-12-31', TRUE, NULL), (3, NULL, NULL, 7),"
             " (4, '2024-01-02', FALSE, -2)");
  E2eReport report(L"Kinds");
  report.Band(L"reportbody", 24)
      .Add(L"label", L"Row", 0, 0, 40, 20, {{L"label", L"row"}})
      .Add(L"field", L"Id", 40, 0, 40, 20, {{L"field", L"id"}})
      .Add(L"expression", L"Late", 80, 0, 80, 20,
           {{L"label", L"{JS}$E(\"COALESCE(d, DATE '1999-12-31') > DATE '2024-01-01'\") ? 'late' : 'early'"}})
      .Add(L"expression", L"Both", 160, 0, 80, 20, {{L"label", L"{JS}$E('flag AND id > 1') ? 'both' : 'not'"}})
      .Add(L"expression", L"Sum", 240, 0, 120, 20, {{L"label", L"{JS}'sum=' + $E('COALESCE(amount, 0) + id')"}});
  report.Write(this->dir.file("kinds.xml"));
  const HostRun run = RunHost({"render", "kinds.xml", "--data", this->HostUrl(), "--query",
                               "SELECT id, d, flag, amount FROM kinds ORDER BY id", "-o", "kinds.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("kinds.pdf").string()) + " -");
  const Rows expected = this->server().Query(
      "SELECT CONCAT('row ', id), CASE WHEN COALESCE(d, DATE '1999-12-31') > DATE '2024-01-01' THEN 'late' ELSE 'early'"
      " END, CASE WHEN flag AND id > 1 THEN 'both' ELSE 'not' END, CONCAT('sum=', COALESCE(amount, 0) + id)"
      " FROM kinds ORDER BY id");
  std::vector<std::string> want, shown;
  for (const std::vector<std::string>& row : expected) {
    std::string line;
    for (const std::string& cell : row) line += (line.empty() ? "" : " ") + cell;
    want.push_back(line);
  }
  for (const std::string& line : RowLines(text)) {
    std::string squeezed;  // the columns' blanks as one
    for (char c : line) {
      if (c != ' ' || squeezed.back() != ' ') squeezed.push_back(c);
    }
    if (squeezed.back() == ' ') squeezed.pop_back();
    shown.push_back(squeezed);
  }
  EXPECT_EQ(shown, want) << run.err;
}

// A query of two statements: MySQL's connector runs the batch and reports the SELECT's rows,
// so a SET before it is the query's own; PostgreSQL would run both and give the last one's,
// so there it is refused, naming what follows.
TYPED_TEST(HostExpressions, ABatchRunsOnlyWhereItsFirstResultIsRead) {
  const bool pg = std::is_same_v<TypeParam, PostgresSide>;
  E2eReport report(L"Batch");
  report.Band(L"reportbody", 24)
      .Add(L"label", L"Row", 0, 0, 40, 20, {{L"label", L"row"}})
      .Add(L"field", L"N", 40, 0, 80, 20, {{L"field", L"n"}});
  report.Write(this->dir.file("batch.xml"));
  const std::string query =
      pg ? "SELECT id AS n FROM expr; SELECT 1 AS n" : "SET @n := 100; SELECT @n := @n + id AS n FROM expr ORDER BY id";
  const HostRun run = RunHost({"render", "batch.xml", "--data", this->HostUrl(), "--query", query, "-o", "batch.pdf"},
                              this->dir.path());
  if (pg) {
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("more than one statement"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("SELECT 1 AS n"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("batch.pdf").string()) + " -");
  EXPECT_EQ(FirstValues(text), (std::vector<std::string>{"101", "103", "106"})) << text << run.err;
}

}  // namespace
}  // namespace zrtest
