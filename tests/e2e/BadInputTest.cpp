// The program on input it cannot use: a clear message, a non-zero exit, no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Names columns of the example sales table, so a test that uses it fails for some other reason
// than the query.
const std::string kQuery = "SELECT region, item, amount FROM sales";

// Built from the source root because the program runs in the temporary folder, where a relative
// path would not find the examples.
std::string Example(const std::string& name) { return (std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / name).string(); }

class BadInput : public ::testing::Test {
 protected:
  // Each test gets a newly built sales.db, so what one test does to the file cannot reach the
  // next.
  void SetUp() override { MakeDatabase(Example("sales.sql"), dir.file("sales.db")); }

  // A render of the example report with some of its arguments replaced.
  HostRun Render(const std::string& definition, const std::string& data, const std::string& query,
                 const std::string& output) {
    // The program runs inside the temporary folder. Plain names such as out.pdf or sales.db
    // resolve there, and the tests look for them under dir.
    return RunHost({"render", definition, "--data", data, "--query", query, "-o", output}, dir.path());
  }

  TempDir dir;
};

struct Case {
  // Shown with a failed check, to tell the cases of the loop apart.
  const char* what;
  std::string definition;
  std::string data;
  std::string query;
  std::string output;
  const char* message;  // part of what the program says
};

TEST_F(BadInput, EachFailsWithItsReasonAndWritesNothing) {
  // Needed by the case whose output path is an existing folder, and allowed for in the final
  // listing.
  std::filesystem::create_directory(dir.file("folder.pdf"));
  // Each case spoils one argument and leaves the others usable, so the expected message can only
  // come from that one. A bare sales.db, with no scheme in front, is a usable source as well.
  const std::vector<Case> cases = {
      {"missing definition", "nothing.xml", "sqlite://sales.db", kQuery, "out.pdf", "definition file not found: nothing.xml"},
      {"malformed XML", E2eFixture("malformed.xml").string(), "sqlite://sales.db", kQuery, "out.pdf", "611591"},
      {"unknown data source", Example("sales.xml"), "nosuch://host=localhost", kQuery, "out.pdf",
       "data source \"nosuch://\" is not supported"},
      {"missing database", Example("sales.xml"), "sqlite://none.db", kQuery, "out.pdf", "database file not found: none.db"},
      {"server without a database", Example("sales.xml"), "mysql://host=127.0.0.1 port=1 user=zr", kQuery, "out.pdf",
       "names no database: add dbname=NAME (error 533764)"},
      {"product server without a database", Example("sales.xml"), "zserver://host=127.0.0.1 port=1", kQuery, "out.pdf",
       "names no database: add dbname=NAME (error 533764)"},
      {"tunnel switch neither true nor false", Example("sales.xml"), "postgresql://host=127.0.0.1 port=1 ssh=yes", kQuery,
       "out.pdf", "ssh=yes is neither true nor false"},
      {"TLS switch neither true nor false", Example("sales.xml"), "mysql://host=127.0.0.1 port=1 dbname=x ssl=TRUE",
       kQuery, "out.pdf", "Invalid connection parameter ssl=TRUE: expected true or false"},
      {"empty query", Example("sales.xml"), "sales.db", " ; ", "out.pdf", "the query text is empty (error 611603)"},
      {"failing query", Example("sales.xml"), "sales.db", "SELECT region FROM nowhere", "out.pdf", "no such table: nowhere"},
      {"no such output folder", Example("sales.xml"), "sales.db", kQuery, "missing/out.pdf",
       "cannot write missing/out.pdf: No such file or directory"},
      {"output is a folder", Example("sales.xml"), "sales.db", kQuery, "folder.pdf", "cannot write folder.pdf: it is a folder"},
      {"output under a file", Example("sales.xml"), "sales.db", kQuery, "sales.db/out.pdf", "cannot write sales.db/out.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostRun run = Render(c.definition, c.data, c.query, c.output);
    // Status 1 marks a run that started and failed; a refused command line gives 2, as the tests
    // further down expect.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Looks for the usual name whatever output the case asked for. Other leftovers, such as a
    // newly made folder called missing, are caught by the listing after the loop.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
  }
  // No temporary file stays behind either.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_TRUE(entry.path().filename() == "sales.db" || entry.path().filename() == "folder.pdf") << entry.path();
  }
}

// A failing query reaches the user once, in the report log, by every file scheme: the
// summary line names only the code then.
TEST_F(BadInput, AFailingQueryIsShownOnce) {
  // The empty scheme stands for a bare file name.
  for (const char* scheme : {"sqlite://", "zorvane://", ""}) {
    SCOPED_TRACE(scheme);
    const HostRun run = Render(Example("sales.xml"), scheme + std::string("sales.db"), "SELECT region FROM nowhere",
                               "out.pdf");
    EXPECT_EQ(run.status, 1) << run.err;
    // One piece of the query and one of the error text, each expected exactly once. Zero would
    // mean the user never sees it, and two that the summary repeats the log.
    for (const char* part : {"FROM nowhere", "no such table: nowhere"}) EXPECT_EQ(Occurrences(run.err, part), 1u) << part;
    EXPECT_NE(run.err.find("Kernel error: 0x"), std::string::npos) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the error output begins with the summary line followed by the log heading.
    EXPECT_EQ(run.err.rfind("zreport: the run stopped at the error the report log shows (error 1)\nreport log:\n", 0), 0u)
        << run.err;
  }
}

// The query names a column the table lacks, so the run fails although definition, database and
// output path are all usable.
TEST_F(BadInput, AFailedRunLeavesAnExistingOutputAsItWas) {
  WriteFile(dir.file("out.pdf"), "the previous report");
  const HostRun run = Render(Example("sales.xml"), "sales.db", "SELECT nothing FROM sales", "out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(dir.file("out.pdf")), "the previous report");
}

// A render only reads: a query that would write is refused before it runs, and the database
// file stays as it was, byte for byte.
TEST_F(BadInput, AWritingQueryIsRefusedAndChangesNothing) {
  // No groups nor sorts, so the statement reaches the database as it is written.
  E2eReport(L"Plain").Band(L"reportbody", 24).Add(L"field", L"Item", 60, 0, 300, 20, {{L"field", L"item"}})
      .Write(dir.file("plain.xml"));
  const std::string before = ReadFile(dir.file("sales.db"));
  // Two empty reads would compare equal, so without this check the comparison in the loop could
  // pass without proving anything.
  ASSERT_FALSE(before.empty());
  for (const char* scheme : {"sqlite://", "zorvane://", ""}) {
    // Covers changes to rows as well as to tables. With three schemes this makes fifteen runs
    // against the same file, each compared with the one copy read at the start.
    for (const char* query : {"DELETE FROM sales WHERE region = 'West'", "UPDATE sales SET amount = 0",
                              "INSERT INTO sales (region) VALUES ('South')", "DROP TABLE sales",
                              "CREATE TABLE extra (a INTEGER)"}) {
      SCOPED_TRACE(std::string(scheme) + query);
      const HostRun run = Render("plain.xml", scheme + std::string("sales.db"), query, "out.pdf");
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find("would change the database"), std::string::npos) << run.err;
      EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
      // Compared inside EXPECT_TRUE so that a failure does not print the whole database file.
      EXPECT_TRUE(ReadFile(dir.file("sales.db")) == before);
    }
  }
}

// A database file whose name holds characters beyond ASCII opens by every file scheme.
TEST_F(BadInput, ADatabaseNameBeyondAsciiOpens) {
  // Copies the database instead of renaming it, so only the name differs from one that is known to
  // open.
  std::filesystem::copy_file(dir.file("sales.db"), dir.file("Umsätze 日本.db"));
  for (const char* scheme : {"sqlite://", "zorvane://", "zsqlite_local://", ""}) {
    SCOPED_TRACE(scheme);
    const HostRun run = Render(Example("sales.xml"), scheme + std::string("Umsätze 日本.db"), kQuery, "out.pdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.pdf")));
    // Removed after each run; otherwise the file from the first scheme would satisfy the check for
    // the later ones.
    std::filesystem::remove(dir.file("out.pdf"));
  }
}

// The definitions and databases named here do not exist in the empty folder. The expected messages
// are about the arguments, so these have to be checked before any of the files is opened.
TEST(HostCommandLine, RefusesWhatItCannotTakeWithStatusTwo) {
  TempDir dir;
  // Most cases are a complete render command with one thing missing, doubled or malformed. For
  // example, pages 3-2 is refused because its end lies before its start, and 1-2 is refused for
  // png, which holds a single page.
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {{}, "no command given"},
      {{"publish"}, "unknown command \"publish\""},
      {{"print", "list.xml", "--data", "x.db", "--query", "SELECT 1", "--zoom", "50"}, "--zoom is for render, not print"},
      {{"render", "r.xml", "--data", "d.db", "-o", "x.pdf"}, "render needs --query or --query-file"},
      {{"render", "r.xml", "--query", "q", "-o", "x.pdf"}, "render needs --data"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q"}, "render needs --output"},
      {{"render", "--data", "d.db", "--query", "q", "-o", "x.pdf"}, "render needs a definition file"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.out"}, "cannot tell the format from \"x.out\""},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x", "--format", "gif"}, "unknown format \"gif\""},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.pdf", "--pages", "3-2"}, "ends before it starts"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.pdf", "--pages", "0"}, "is not a page range"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.png", "--pages", "1-2"}, "png holds one page"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.pdf", "--param", "novalue"}, "NAME=VALUE"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "--query", "q", "-o", "x.pdf"}, "give one query"},
      {{"render", "r.xml", "--data", "d.db", "--query", "q", "-o", "x.pdf", "--colour"}, "unknown option --colour"},
      {{"sql", "only-one"}, "sql takes a database file and a script file"},
  };
  for (const auto& [args, message] : cases) {
    // The expected message doubles as the label of the case.
    SCOPED_TRACE(message);
    const HostRun run = RunHost(args, dir.path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
}

// An option, scheme or format that is dropped from the help text fails here by name. A new one has
// to be added to this list to be covered.
TEST(HostCommandLine, HelpNamesEveryOption) {
  TempDir dir;
  const HostRun run = RunHost({"--help"}, dir.path());
  ASSERT_EQ(run.status, 0);
  for (const char* option : {"render", "sql", "--data", "--query", "--query-file", "--output", "--format", "--param",
                             "--pages", "--log", "sqlite://", "zsqlite_local://", "zorvane://", "pdf", "ps", "svg",
                             "html", "png", "jpeg", "tiff", "bmp", "script"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST(HostSqlCommand, ReportsTheStatementThatFailed) {
  TempDir dir;
  // The semicolons in the comment and in the quoted text must not end a statement. Counted
  // properly there are three, and the last one fails because table u does not exist. The second
  // succeeds, since SQLite stores a text in an INTEGER column when it cannot convert it.
  WriteFile(dir.file("bad.sql"), "CREATE TABLE t (a INTEGER);\n-- a comment; with a semicolon\nINSERT INTO t VALUES ('x;y');\nINSERT INTO u VALUES (1);\n");
  const HostRun run = RunHost({"sql", "t.db", "bad.sql"}, dir.path());
  EXPECT_EQ(run.status, 1);
  // A split at either of the inner semicolons would change the number or the quoted statement in
  // this message.
  EXPECT_NE(run.err.find("statement 3 (INSERT INTO u VALUES (1)) failed: no such table: u"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace zrtest
