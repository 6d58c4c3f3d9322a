// Definitions kept in a project file through `zreport project`, and rendered from it by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Each test works in a folder of its own, and the commands run inside it, so bare names such as
// proj.db, items.xml and out.pdf mean files there. SetUp makes items.db but no project: the first
// successful "project add" creates proj.db, so a test has to add before it can list, get or
// render.
class ProjectReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("pdftotext");
    MakeDatabaseFromSql("CREATE TABLE items (region TEXT, name TEXT);\n"
                        "INSERT INTO items VALUES ('West', 'anvil'), ('West', 'feather'), ('East', 'barrel'),\n"
                        "  ('North', 'sledge');\n",
                        dir.file("items.db"));
  }

  // The report shows the name column of each record and nothing else, which lets ExpectNames tell
  // from the page which records came through. With a queryId, the definition also points to a
  // query item of the project, and Render then needs no --query.
  static void WriteReport(const std::filesystem::path& file, const std::wstring& queryId = L"") {
    E2eReport report(L"Items");
    report.Band(L"reportbody", 24).Add(L"field", L"Name", 60, 0, 300, 20, {{L"field", L"name"}});
    if (!queryId.empty()) report.TopLevel(L"/queryID", queryId);
    report.Write(file);
  }

  // Puts the command and the project file in front, so {"list"} runs as "project proj.db list".
  HostRun Project(std::vector<std::string> args) {
    args.insert(args.begin(), {"project", "proj.db"});
    return RunHost(args, dir.path());
  }

  // Writes out.pdf, the file ExpectNames reads, so call this first and check its status before the
  // names.
  HostRun Render(const std::string& report, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"render", "--project", "proj.db", "--report", report,
                                     "--data", "sqlite://items.db", "-o", "out.pdf"};
    args.insert(args.end(), more.begin(), more.end());
    return RunHost(args, dir.path());
  }

  // The names SQLite gives for the condition; each must stand on the page, the others not.
  void ExpectNames(const std::string& condition) {
    // The condition is selected as a column, not used as a filter, so SQLite returns each item
    // with "1" or "0". For region = 'West', anvil and feather must be found, barrel and sledge
    // must not. The names are searched as plain substrings of the page's text, so no item's name
    // may be part of another's.
    const std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("out.pdf").string()) + " -");
    for (const auto& row : QuerySql(dir.file("items.db"), "SELECT name, " + condition + " FROM items")) {
      EXPECT_EQ(text.find(*row[0]) != std::string::npos, row[1] == "1") << *row[0] << " in\n" << text;
    }
  }

  TempDir dir;
};

TEST_F(ProjectReport, DefinitionsGoInComeOutAndRenderByName) {
  WriteReport(dir.file("items.xml"));
  HostRun run = Project({"add", "Items", "items.xml"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("added Report \"Items\""), std::string::npos) << run.out;
  // A second add under the same name must fail and not replace the first definition.
  run = Project({"add", "Items", "items.xml"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("already holds Report \"Items\""), std::string::npos) << run.err;

  run = Project({"list"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The tabs and the line end tie the match to whole columns of one row. The Global item is there
  // although the test never added it.
  EXPECT_NE(run.out.find("\tSystem\t/\tGlobal\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\tReport\t/\tItems\n"), std::string::npos) << run.out;

  run = Project({"get", "Items", "-o", "back.xml"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The definition must come back byte for byte, not merely as equal XML.
  EXPECT_EQ(ReadFile(dir.file("back.xml")), ReadFile(dir.file("items.xml")));

  run = Render("Items", {"--query", "SELECT name FROM items WHERE region = 'West'"});
  ASSERT_EQ(run.status, 0) << run.err;  // RunHost checks the PDF with qpdf
  ExpectNames("region = 'West'");

  run = Project({"remove", "Items"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The project file is still there after the removal, so the message must name the missing
  // report, not the file.
  run = Render("Items", {"--query", "SELECT name FROM items"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the project holds no report \"Items\""), std::string::npos) << run.err;
}

// Without --query, the report's query item in the project gives the query.
TEST_F(ProjectReport, AQueryItemOfTheProjectGivesTheQuery) {
  // The SQL stands in an XML attribute, so its <> has to be written with entities.
  WriteFile(dir.file("query.xml"), "<properties><query value=\"SELECT name FROM items WHERE region &lt;&gt; 'West'\"/></properties>");
  HostRun run = Project({"add", "NotWest", "query.xml", "--type", "Query", "--path", "/queries"});
  ASSERT_EQ(run.status, 0) << run.err;
  const size_t id = run.out.find("(ID ");
  ASSERT_NE(id, std::string::npos) << run.out;
  // The ID is the text between "(ID " and the next bracket. For "(ID 12)" found at 10, the bracket
  // is at 16: substr(14, 16 - 10 - 4) gives "12".
  const std::string queryId = run.out.substr(id + 4, run.out.find(')', id) - id - 4);
  // The report refers to the query by the ID that the add above printed, so the query item has to
  // go in first.
  WriteReport(dir.file("items.xml"), std::wstring(queryId.begin(), queryId.end()));
  ASSERT_EQ(Project({"add", "Items", "items.xml"}).status, 0);

  run = Render("Items", {});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectNames("region <> 'West'");
}

TEST_F(ProjectReport, MistakesAreNamed) {
  WriteFile(dir.file("plain.sql"), "SELECT name FROM items");
  // Status 1 stands for a well-formed command that could not be carried out, 2 for a wrong command
  // line. The unknown command gives 2 although proj.db does not exist here either. The message is
  // looked for anywhere in the error output.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"project", "none.db", "list"}, 1, "project file not found: none.db"},
      {{"project", "proj.db", "add", "X", "missing.xml"}, 1, "cannot read the definition file missing.xml"},
      {{"project", "proj.db", "rename", "X"}, 2, "unknown project command \"rename\""},
      {{"project", "proj.db", "add", "Q", "plain.sql", "--type", "Query"}, 1,
       "a Query item holds its SQL in a property tree, <properties><query value=\"SELECT ...\"/></properties>; "
       "plain.sql is not one"},
      {{"render", "items.xml", "--project", "p.db", "--report", "X", "--data", "items.db", "-o", "o.pdf"}, 2,
       "not both"},
      {{"render", "--project", "p.db", "--data", "items.db", "-o", "o.pdf"}, 2, "both --project and --report"},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.args, dir.path());
    EXPECT_EQ(run.status, c.status) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A definition that cannot be read leaves no empty project behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("proj.db")));
}

// A database that is no project, named by mistake, is refused and left as it was: opening a
// project would have added the project's table to it.
TEST_F(ProjectReport, ADatabaseThatIsNoProjectIsRefusedUnchanged) {
  // The bytes are compared after each command, so a change shows up under the command that made
  // it.
  const std::string before = ReadFile(dir.file("items.db"));
  const std::vector<std::vector<std::string>> commands = {
      {"project", "items.db", "list"},
      {"project", "items.db", "get", "Items"},
      {"project", "items.db", "remove", "Items"},
      {"render", "--project", "items.db", "--report", "Items", "--data", "items.db", "-o", "out.pdf"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[2]);
    const HostRun run = RunHost(args, dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("items.db is not a project file"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.file("items.db")), before);
  }
  EXPECT_EQ(QuerySql(dir.file("items.db"), "SELECT count(*) FROM sqlite_master WHERE name = 'Project'")[0][0], "0");
}

// A file that is no database, or a project file cut short, is named for what it is, for
// reading and adding alike, and left as it was: they said "no project table" or "is the file
// read-only?".
TEST_F(ProjectReport, AFileThatIsNoDatabaseOrIsDamagedIsNamedSo) {
  WriteReport(dir.file("items.xml"));
  ASSERT_EQ(Project({"add", "Items", "items.xml"}).status, 0);
  // Half the file keeps SQLite's header at the start, so it is still taken for a database, but
  // pages it refers to are gone. The project has to be whole first, hence the add above.
  std::filesystem::resize_file(dir.file("proj.db"), std::filesystem::file_size(dir.file("proj.db")) / 2);
  WriteFile(dir.file("notes.txt"), "not a database");
  struct Case {
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {"notes.txt", "zreport: notes.txt is not a project file: it is no database\n"},
      {"proj.db", "proj.db cannot be read, it may be damaged: database disk image is malformed\n"},
  };
  for (const Case& c : cases) {
    const std::string before = ReadFile(dir.file(c.file));
    // One command that lists, one that adds and one that renders, since each of them must give the
    // same error and leave the file alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"project", c.file, "list"}, {"project", c.file, "add", "Other", "items.xml"},
          {"render", "--project", c.file, "--report", "Items", "--data", "items.db", "-o", "out.pdf"}}) {
      SCOPED_TRACE(c.file + " " + args[2]);
      const HostRun run = RunHost(args, dir.path());
      EXPECT_EQ(run.status, 1);
      // The error output must end with the expected text. The size is tested first: with a shorter
      // output the subtraction would wrap around and compare would throw.
      EXPECT_TRUE(run.err.size() >= c.error.size() && run.err.compare(run.err.size() - c.error.size(), c.error.size(), c.error) == 0)
          << run.err;
      EXPECT_EQ(ReadFile(dir.file(c.file)), before);
    }
  }
}

}  // namespace
}  // namespace zrtest
