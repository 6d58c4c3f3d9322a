// A report whose scripts decide texts, colours and printing per record, rendered by the
// zreport program and checked against SQL over the same rows with poppler's text and pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "BoundedRun.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/SalesDatabase.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

const std::string kQuery = "SELECT region, item, amount FROM sales";

class ScriptedReport : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm"}) ASSERT_TRUE(HasTool(tool)) << tool << ": run scripts/install-deps";
    MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  }
  // The example with its amount and title scripts replaced where a replacement is given,
  // written as `name` into the folder.
  void WriteVariant(const std::string& name, const std::string& amount, const std::string& title = "") {
    std::string definition = ReadFile(E2eFixture("scripted_sales.xml"));
    for (const auto& [from, to] : {std::pair{std::string("{JS}const a = $F('amount'); 'x2=' + a * 2"), amount},
                                   std::pair{std::string("{JS}'Scripted: ' + report.name"), title}}) {
      if (!to.empty()) definition.replace(definition.find(from), from.size(), to);
    }
    WriteFile(dir.file(name), definition);
  }
  HostRun Render(const std::string& output, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", E2eFixture("scripted_sales.xml").string(), "--data", "sqlite://sales.db",
                                     "--query", kQuery, "-o", output, "--log"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }
  // One column of an SQL query over the fixture's rows.
  std::vector<std::string> Sql(const std::wstring& query, const std::wstring& column) {
    auto cursor = Select(*fbl::zsql::Create_DataSource_zSQLite_local(dir.file("sales.db").wstring()), query);
    std::vector<std::string> values;
    for (const std::wstring& value : Column(*cursor, column)) values.push_back(LT::ToUtf8String(value));
    return values;
  }
  std::string Path(const std::string& name) const { return dir.file(name).string(); }

  TempDir dir;
};

// The lines of pdftotext's layout text that hold the word.
std::vector<std::string> LinesWith(const std::string& text, const std::string& word) {
  std::vector<std::string> lines;
  const std::regex pattern("(^|\\s)" + word + "(\\s|$)");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (std::regex_search(line, pattern)) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(ScriptedReport, ScriptsDecideTextsAndPrintingPerRecord) {
  const HostRun run = Render("scripted.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(Path("scripted.pdf")) + " -");
  EXPECT_NE(text.find("Scripted: Scripted sales"), std::string::npos) << text;
  for (const std::string& region : Sql(L"SELECT DISTINCT upper(region) AS r FROM sales", L"r")) {
    EXPECT_EQ(LinesWith(text, "Region " + region).size(), 1u) << region;
  }
  const std::vector<std::string> items = Sql(L"SELECT item FROM sales", L"item");
  const std::vector<std::string> doubled = Sql(L"SELECT amount * 2 AS d FROM sales", L"d");
  const std::vector<std::string> high = Sql(L"SELECT amount >= 800 AS h FROM sales", L"h");
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]);
    const std::vector<std::string> lines = LinesWith(text, items[i]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("x2=" + doubled[i]), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("HIGH") != std::string::npos, high[i] == "1") << lines[0];
  }
  const std::string first = Sql(L"SELECT item FROM sales ORDER BY region, item LIMIT 1", L"item")[0];
  EXPECT_EQ(LinesWith(text, "First " + first).size(), 1u) << "the post_place script changed the first record only";
  EXPECT_EQ(LinesWith(text, "First").size(), 1u);
  std::vector<std::string> subtotals;
  for (const std::string& line : LinesWith(text, "subtotal")) subtotals.push_back(line.substr(line.find_last_of(' ') + 1));
  EXPECT_EQ(subtotals, Sql(L"SELECT 2 * sum(amount) AS s FROM sales GROUP BY region ORDER BY region", L"s"));
  EXPECT_NE(run.err.find("built 1 time(s)"), std::string::npos) << run.err;
}

// The conditional format's script colours the amounts below 200 red: every amount on the
// first page is red exactly when SQL says it is below 200.
TEST_F(ScriptedReport, AScriptConditionColoursTheRecordsItHoldsFor) {
  ASSERT_EQ(Render("scripted.pdf").status, 0);
  ASSERT_EQ(RunCommand("pdftoppm -r 144 -f 1 -l 1 " + ShellQuote(Path("scripted.pdf")) + " " + ShellQuote(Path("page"))), 0);
  PnmImage page;
  ASSERT_TRUE(ReadPnm(dir.file("page-1.ppm"), page));
  ASSERT_EQ(page.channels, 3);
  const std::string boxes = CommandOutput("pdftotext -f 1 -l 1 -bbox " + ShellQuote(Path("scripted.pdf")) + " -");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">x2=([0-9]+)</word>");
  int amounts = 0;
  int red = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The boxes are in points; the picture has two pixels to the point.
    const int x0 = static_cast<int>(2 * std::stod(m[1])), y0 = static_cast<int>(2 * std::stod(m[2]));
    const int x1 = static_cast<int>(2 * std::stod(m[3])) + 1, y1 = static_cast<int>(2 * std::stod(m[4])) + 1;
    int redPixels = 0;
    int darkPixels = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, page.height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, page.width); ++x) {
        const uint8_t* p = page.At(x, y);
        if (p[0] > 150 && p[0] - p[1] > 80 && p[0] - p[2] > 80) ++redPixels;
        if (p[0] < 120 && p[1] < 120 && p[2] < 120) ++darkPixels;
      }
    }
    const bool below = std::stoi(m[5]) / 2 < 200;
    SCOPED_TRACE("x2=" + m[5].str());
    if (below) {
      EXPECT_GT(redPixels, 10);
      EXPECT_EQ(darkPixels, 0);
      ++red;
    } else {
      EXPECT_EQ(redPixels, 0);
      EXPECT_GT(darkPixels, 10);
    }
    ++amounts;
  }
  EXPECT_GT(amounts, 10);
  EXPECT_GT(red, 0) << "the fixture has amounts below 200 on page 1";
}

// The post_print script prints a copy with report.printToDisk: refused and logged unless
// the host names a folder for script output, and then written in that folder.
TEST_F(ScriptedReport, ScriptsWriteFilesOnlyWhereTheHostAllows) {
  const HostRun refused = Render("scripted.pdf");
  ASSERT_EQ(refused.status, 0) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("copy.pdf")));
  EXPECT_NE(refused.err.find("Scripts may not write files here"), std::string::npos) << refused.err;

  std::filesystem::create_directory(dir.file("copies"));
  const HostRun allowed = Render("scripted.pdf", {"--script-output", "copies"});
  ASSERT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("copy.pdf")));
  ASSERT_TRUE(std::filesystem::exists(dir.file("copies/copy.pdf"))) << allowed.err;
  EXPECT_EQ(CommandOutput("pdftotext " + ShellQuote(Path("copies/copy.pdf")) + " -"),
            CommandOutput("pdftotext " + ShellQuote(Path("scripted.pdf")) + " -"));
  EXPECT_EQ(allowed.err.find("Scripts may not write files"), std::string::npos) << allowed.err;
}

// $E evaluates over the record's values as what they are: a number compares as a number
// and a NULL is NULL, as SQL over the same rows says.
TEST_F(ScriptedReport, ExpressionsOfTheRecordSeeItsValuesTypes) {
  WriteVariant("expressions.xml", "{JS}'x2=' + $E('amount * 2') + ($E('amount &gt;= 500') ? ' big' : ' small') + "
                                  "($E('kept IS NULL') ? ' none' : ' kept')");
  const std::string query = "SELECT region, item, amount, CASE WHEN amount < 300 THEN NULL ELSE amount END AS kept FROM sales";
  const HostRun run = RunHost({"render", Path("expressions.xml"), "--data", "sqlite://sales.db", "--query", query, "-o",
                               "expressions.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(Path("expressions.pdf")) + " -");
  const std::vector<std::string> items = Sql(L"SELECT item FROM sales", L"item");
  const std::vector<std::string> expected =
      Sql(L"SELECT 'x2=' || (amount * 2) || CASE WHEN amount >= 500 THEN ' big' ELSE ' small' END || "
          L"CASE WHEN amount < 300 THEN ' none' ELSE ' kept' END AS e FROM sales",
          L"e");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::string> lines = LinesWith(text, items[i]);
    ASSERT_EQ(lines.size(), 1u) << items[i];
    EXPECT_NE(lines[0].find(expected[i]), std::string::npos) << lines[0];
  }
}

// A script text that gives null (a NULL cell) or undefined shows nothing, as a NULL field
// does, not the words.
TEST_F(ScriptedReport, AScriptTextOfNullOrUndefinedShowsNothing) {
  WriteVariant("nulls.xml", "{JS}$F('kept')", "{JS}undefined");
  const std::string query = "SELECT region, item, amount, CASE WHEN amount < 300 THEN NULL ELSE amount END AS kept FROM sales";
  const HostRun run =
      RunHost({"render", Path("nulls.xml"), "--data", "sqlite://sales.db", "--query", query, "-o", "nulls.pdf"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(Path("nulls.pdf")) + " -");
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  EXPECT_EQ(text.find("undefined"), std::string::npos) << text;
  const std::vector<std::string> items = Sql(L"SELECT item FROM sales", L"item");
  const std::vector<std::string> kept = Sql(L"SELECT coalesce(CASE WHEN amount < 300 THEN NULL ELSE amount END, '') AS k FROM sales", L"k");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::string> lines = LinesWith(text, items[i]);
    ASSERT_EQ(lines.size(), 1u) << items[i];
    if (!kept[i].empty()) {
      EXPECT_NE(lines[0].find(kept[i]), std::string::npos) << lines[0];
    }
  }
}

// A script that fails on every record says so once with its own text, and once at the end
// with the control's name and how many times, which is the number of records SQL counts.
TEST_F(ScriptedReport, AScriptErrorOfEveryRecordIsLoggedOnceWithItsCount) {
  WriteVariant("misspelt.xml", "{JS}$F('amout')");
  const HostRun run = RunHost({"render", Path("misspelt.xml"), "--data", "sqlite://sales.db", "--query", kQuery, "-o",
                               "misspelt.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Occurrences(run.err, "TypeError: Unable to find column by name"), 2u) << run.err;
  const std::string records = Sql(L"SELECT count(*) AS n FROM sales", L"n")[0];
  EXPECT_NE(run.err.find("The script of expression 'Amount' failed " + records +
                         " times in this run with \"TypeError: Unable to find column by name\"; it is logged once"),
            std::string::npos)
      << run.err;
}

TEST_F(ScriptedReport, ATimeLimitOfTheHostStopsAHangingScript) {
  WriteVariant("hanging.xml", "", "{JS}while (true) {}");
  const HostRun run = RunHost({"render", Path("hanging.xml"), "--data", "sqlite://sales.db", "--query", kQuery, "-o",
                               "hanging.pdf", "--log", "--script-time-limit", "200"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Script stopped: it ran longer than 200 ms"), std::string::npos) << run.err;
  EXPECT_EQ(RunHost({"render", Path("hanging.xml"), "--data", "sqlite://sales.db", "--query", kQuery, "-o", "x.pdf",
                     "--script-time-limit", "soon"},
                    dir.path())
                .status,
            2);
}

// A regular expression that backtracks without end (2^40 ways to split the a's) is stopped
// by the time limit like any other script, instead of holding the run for hours.
TEST_F(ScriptedReport, ATimeLimitStopsABacktrackingRegularExpression) {
  WriteVariant("backtracking.xml", "",
               "{JS}let r; try { r = /(a+)+b/.test('a'.repeat(40) + 'c') } catch (e) { r = 'caught' } r");
  const BoundedRun run = RunHostBounded({"render", Path("backtracking.xml"), "--data", "sqlite://sales.db", "--query",
                                         kQuery, "-o", "backtracking.pdf", "--script-time-limit", "200"},
                                        dir.path(), Scaled({30, 400}));
  ASSERT_EQ(run.Fault(), "");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Script stopped: it ran longer than 200 ms"), std::string::npos) << run.err;
  const std::string text = CommandOutput("pdftotext " + ShellQuote(Path("backtracking.pdf")) + " -");
  EXPECT_EQ(text.find("caught"), std::string::npos) << "a script cannot catch its own stop";
}

}  // namespace
}  // namespace zrtest
