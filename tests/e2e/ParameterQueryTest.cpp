// --param values reach the report's query: the page shows the rows of the values it prints.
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

const std::string kQuery = "SELECT name, weight FROM items WHERE region = $P('region') AND weight >= $P(minw)";

class ParameterQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("pdftotext");
    MakeDatabaseFromSql("CREATE TABLE items (region TEXT, name TEXT, weight INTEGER);\n"
                        "INSERT INTO items VALUES ('West', 'anvil', 9), ('West', 'feather', 1), ('West', 'brick', 5),\n"
                        "  ('East', 'barrel', 7), ('East', 'pebble', 2), ('North', 'sledge', 12);\n",
                        dir.file("items.db"));
    E2eReport(L"Items")
        .Band(L"pageheader", 30)
        .Add(L"expression", L"Heading", 60, 0, 400, 24, {{L"label", L"Region $P(region)"}})
        .Band(L"reportbody", 24)
        .Add(L"field", L"Name", 60, 0, 300, 20, {{L"field", L"name"}})
        .Write(dir.file("items.xml"));
  }

  // The page text of a render with these --param pairs.
  std::string Render(const std::vector<std::string>& params) {
    std::vector<std::string> args = {"render", "items.xml", "--data", "sqlite://items.db", "--query", kQuery,
                                     "-o", "items.pdf"};
    for (const std::string& p : params) args.insert(args.end(), {"--param", p});
    const HostRun run = RunHost(args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return CommandOutput("pdftotext " + ShellQuote(dir.file("items.pdf").string()) + " -");
  }
  // The names SQL gives for the same condition.
  std::vector<std::string> Names(const std::wstring& condition) {
    auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("items.db").wstring());
    std::vector<std::string> names;
    for (const std::wstring& name : Column(*Select(*source, L"SELECT name FROM items WHERE " + condition), L"name")) {
      names.push_back(LT::ToUtf8String(name));
    }
    return names;
  }

  TempDir dir;
};

TEST_F(ParameterQuery, TheRowsAreThoseOfTheValuesTheHeaderShows) {
  struct Case {
    std::vector<std::string> params;
    const char* heading;
    std::wstring condition;  // the same filter written out for SQL
  };
  const std::vector<Case> cases = {
      {{"region=West", "minw=5"}, "Region West", L"region = 'West' AND weight >= 5"},
      {{"region=East", "minw=0"}, "Region East", L"region = 'East' AND weight >= 0"},
      {{"minw=10", "region=North"}, "Region North", L"region = 'North' AND weight >= 10"},
  };
  const std::vector<std::string> all = Names(L"1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const std::string text = Render(c.params);
    EXPECT_NE(text.find(c.heading), std::string::npos) << text;
    const std::vector<std::string> expected = Names(c.condition);
    ASSERT_FALSE(expected.empty());
    for (const std::string& name : all) {
      const bool wanted = std::find(expected.begin(), expected.end(), name) != expected.end();
      EXPECT_EQ(text.find(name) != std::string::npos, wanted) << name << " in\n" << text;
    }
  }
}

TEST_F(ParameterQuery, AValueIsBoundNotPastedIntoTheQuery) {
  const std::string text = Render({"region=West' OR '1'='1", "minw=0"});
  for (const std::string& name : Names(L"1")) EXPECT_EQ(text.find(name), std::string::npos) << name;
}

// A parameter the query names but no --param sets runs as empty; the log says so, so that a
// forgotten or misspelt --param is not an empty report without a word, and --strict fails.
TEST_F(ParameterQuery, AParameterLeftUnsetIsNamed) {
  const std::vector<std::string> render = {"render", "items.xml", "--data", "sqlite://items.db", "--query", kQuery,
                                           "-o", "items.pdf"};
  std::vector<std::string> args = render;
  args.insert(args.end(), {"--param", "regoin=West", "--param", "minw=1"});
  HostRun run = RunHost(args, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Parameter 'region' is not set"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("'minw'"), std::string::npos) << run.err;
  args.push_back("--strict");
  run = RunHost(args, dir.path());
  EXPECT_EQ(run.status, 1) << run.err;
  // Set, or given a default in the query, a parameter is not named.
  args = render;
  args[5] = "SELECT name FROM items WHERE region = $P(region) AND weight >= $P(minw=0)";
  args.insert(args.end(), {"--param", "region=West", "--strict"});
  run = RunHost(args, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("is not set"), std::string::npos) << run.err;
}

// A parameter the definition declares a whole number is bound as one, so it compares as a
// number even with an expression SQLite gives no type; a value that is none is named in the
// log rather than matching nothing without a word.
TEST_F(ParameterQuery, ADeclaredWholeNumberIsBoundAsOneAndAnyOtherValueIsNamed) {
  E2eReport(L"Items", {{L"^parameters", L"<properties><p0><Name value=\"minw\"/><Type value=\"4\"/></p0></properties>"}})
      .Band(L"reportbody", 24)
      .Add(L"field", L"Name", 60, 0, 300, 20, {{L"field", L"name"}})
      .Write(dir.file("typed.xml"));
  const auto render = [&](const std::string& value) {
    return RunHost({"render", "typed.xml", "--data", "sqlite://items.db", "--query",
                    "SELECT name FROM items WHERE weight * 1 >= $P(minw)", "--param", "minw=" + value, "-o", "typed.pdf"},
                   dir.path());
  };
  HostRun run = render("5");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("typed.pdf").string()) + " -");
  const std::vector<std::string> heavy = Names(L"weight * 1 >= 5");
  for (const std::string& name : Names(L"1")) {
    EXPECT_EQ(text.find(name) != std::string::npos, std::find(heavy.begin(), heavy.end(), name) != heavy.end()) << name;
  }
  EXPECT_EQ(run.err.find("takes a whole number"), std::string::npos) << run.err;
  run = render("five");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Parameter 'minw' takes a whole number; \"five\" is not one"), std::string::npos) << run.err;
}

// A script that changes a parameter of the query takes effect where the query has not run yet
// (pre_build); once the records are being read the change is refused and said, and every
// record of the query as it ran is placed once, with its own values.
TEST_F(ParameterQuery, AScriptChangeOfAQueryParameterLosesNoRecord) {
  const std::wstring declared = L"<properties><p0><Name value=\"minw\"/><Default value=\"1\"/><Type value=\"4\"/></p0></properties>";
  const std::wstring change = L"report.setParameterValue('minw', 5)";
  struct Case {
    const char* where;
    Entries report;          // report band properties beside the declaration
    std::wstring headingScript;  // the page header's text
    std::wstring rowScript;      // run on every row
    int applied;                 // the least weight the rows follow
  };
  const std::vector<Case> cases = {
      {"pre_build", {{L"pre_build", L"<properties><lang value=\"4\"/><script value=\"" + change + L"\"/></properties>"}},
       L"Heading", L"''", 5},
      {"page header", {}, L"{JS}" + change + L"; 'Heading'", L"''", 1},
      {"second row", {}, L"Heading", L"{JS}if (report.cursor.position == 2) " + change + L"; ''", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Entries band = c.report;
    band.push_back({L"^parameters", declared});
    E2eReport(L"Items", band)
        .Band(L"pageheader", 30)
        .Add(L"expression", L"Heading", 60, 0, 400, 24, {{L"label", c.headingScript}})
        .Band(L"reportbody", 24)
        .Add(L"expression", L"Row", 60, 0, 300, 20, {{L"label", L"row $F(name) $F(weight)"}})
        .Add(L"expression", L"Change", 400, 0, 100, 20, {{L"label", c.rowScript}})
        .Band(L"reportfooter", 24)
        .Add(L"expression", L"Least", 60, 0, 300, 20, {{L"label", L"{JS}'least ' + $P('minw')"}})
        .Write(dir.file("changing.xml"));
    const HostRun run = RunHost({"render", "changing.xml", "--data", "sqlite://items.db", "--query",
                                 "SELECT name, weight FROM items WHERE weight >= $P(minw) ORDER BY weight", "-o",
                                 "changing.pdf"},
                                dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream text(CommandOutput("pdftotext " + ShellQuote(dir.file("changing.pdf").string()) + " -"));
    std::vector<std::string> rows;
    std::string least;
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("row ", 0) == 0) rows.push_back(line);
      if (line.rfind("least ", 0) == 0) least = line;
    }
    auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("items.db").wstring());
    std::vector<std::string> expected;
    const std::wstring sql = L"SELECT 'row ' || name || ' ' || weight AS r FROM items WHERE weight >= " +
                             std::to_wstring(c.applied) + L" ORDER BY weight";
    for (const std::wstring& row : Column(*Select(*source, sql), L"r")) expected.push_back(LT::ToUtf8String(row));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(least, "least " + std::to_string(c.applied)) << "the value shown is the one the records follow";
    EXPECT_EQ(run.err.find("Parameter 'minw' is not changed") != std::string::npos, c.applied == 1) << run.err;
  }
}

}  // namespace
}  // namespace zrtest
