// Finished pages that move to a temporary file (--page-memory) print as the pages kept in
// memory do, and leave no file behind; without a temporary folder they stay, with a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// TMPDIR for the program's runs while it lives.
class TemporaryFolderScope {
 public:
  // getenv points into the environment, which setenv may overwrite, so the old value is copied
  // into a string before the variable changes.
  explicit TemporaryFolderScope(const std::filesystem::path& folder) {
    if (const char* before = std::getenv("TMPDIR")) mBefore = before;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  // Puts back exactly what was there: a variable that was set gets its old value, even an empty
  // one, and one that was not set is removed again.
  ~TemporaryFolderScope() {
    if (mBefore) {
      setenv("TMPDIR", mBefore->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> mBefore;
};

class KeptPages : public testing::Test {
 protected:
  // 400 records in 11 groups: the integer division n / 37 puts 1 to 36 in group 0, 37 to 73 in
  // group 1, and 370 to 400 in group 10. The footer prints the page total, which is not known
  // while the first pages are laid out, so the comparison also covers text that depends on the end
  // of the report.
  KeptPages() {
    MakeDatabaseFromSql("CREATE TABLE numbers(n INTEGER, g INTEGER);\n"
                        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 400)\n"
                        "INSERT INTO numbers SELECT n, n / 37 FROM c;\n",
                        dir.file("numbers.db"));
    E2eReport(L"Numbers", {{L"^groups", L"<properties><field0 value=\"g\"/></properties>"}})
        .Band(L"groupheader", 24)
        .Add(L"field", L"G", 60, 0, 300, 20, {{L"field", L"g"}})
        .Band(L"reportbody", 40)
        .Add(L"field", L"N", 60, 0, 300, 20, {{L"field", L"n"}})
        .Add(L"label", L"L", 400, 0, 300, 20, {{L"label", L"\u0416\u20ac line"}})
        .Band(L"groupfooter", 24)
        .Add(L"summary", L"Sub", 60, 0, 300, 20, {{L"value", L"n"}, {L"type", L"4"}})
        .Band(L"reportfooter", 24)
        .Add(L"summary", L"Total", 60, 0, 300, 20, {{L"value", L"n"}, {L"type", L"4"}})
        .Band(L"pagefooter", 24)
        .Add(L"expression", L"No", 60, 0, 300, 20, {{L"label", L"Page $(page) of $(pagetotal)"}, {L"evaluation_time", L"3"}})
        .Write(dir.file("numbers.xml"));
  }

  // Sorting by g first keeps the records of a group together; the options in more follow the fixed
  // arguments.
  HostRun Render(const std::string& pdf, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"render", "numbers.xml", "--data", "numbers.db", "--query",
                                     "SELECT n, g FROM numbers ORDER BY g, n", "-o", pdf};
    args.insert(args.end(), more.begin(), more.end());
    return RunHost(args, dir.path());
  }
  std::string Text(const std::string& pdf) { return CommandOutput("pdftotext -layout " + ShellQuote(dir.file(pdf).string()) + " -"); }

  TempDir dir;
};

TEST_F(KeptPages, MovedPagesPrintTheSameAndLeaveNoFile) {
  ZR_REQUIRE_TOOLS("pdftotext");
  const std::filesystem::path temporary = dir.file("tmp");
  std::filesystem::create_directory(temporary);
  // Declared before the runs so that they start with the new TMPDIR; a failed ASSERT that leaves
  // the test early still restores it.
  const TemporaryFolderScope scope(temporary);
  const HostRun kept = Render("kept.pdf", {});
  const HostRun moved = Render("moved.pdf", {"--page-memory", "0"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  ASSERT_EQ(moved.status, 0) << moved.err;
  // An empty log rules out the fallback of the next test, which warns, so the equal texts below do
  // not come from pages that stayed in memory.
  EXPECT_EQ(moved.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the file is gone with the run";

  const std::string text = Text("moved.pdf");
  EXPECT_EQ(text, Text("kept.pdf"));
  const std::vector<SqlRow> sums = QuerySql(dir.file("numbers.db"), "SELECT SUM(n), COUNT(*) FROM numbers");
  // The numbers 1 to 400 add up to 80200.
  EXPECT_NE(text.find(*sums[0][0]), std::string::npos) << "the grand total";
  const std::regex counter("Page (\\d+) of (\\d+)");
  int pages = 0;
  // The k-th footer found must say page k, so a lost, repeated or swapped page breaks the count.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), counter); it != std::sregex_iterator(); ++it) {
    ++pages;
    EXPECT_EQ((*it)[1].str(), std::to_string(pages));
  }
  EXPECT_GT(pages, 5);
  // The label stands once in each record's band, so 400 are expected.
  EXPECT_EQ(Occurrences(text, "\u0416\u20ac line"), static_cast<size_t>(std::stoi(*sums[0][1])));
}

TEST_F(KeptPages, WithoutATemporaryFolderPagesStayWithAWarning) {
  ZR_REQUIRE_TOOLS("pdftotext");
  // A regular file in place of the folder makes creating a file below it fail for root too, which
  // removing permissions would not.
  std::ofstream(dir.file("not-a-folder")) << "x";
  const TemporaryFolderScope scope(dir.file("not-a-folder"));
  const HostRun moved = Render("moved.pdf", {"--page-memory", "0"});
  ASSERT_EQ(moved.status, 0) << moved.err;
  // Counted rather than just found, so a mark repeated for each page fails.
  EXPECT_EQ(Occurrences(moved.err, "?"), 1u) << moved.err;
  EXPECT_NE(moved.err.find("Finished pages stay in memory"), std::string::npos) << moved.err;
  const HostRun kept = Render("kept.pdf", {});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(Text("moved.pdf"), Text("kept.pdf"));

  const HostRun wrong = Render("x.pdf", {"--page-memory", "-1"});
  EXPECT_NE(wrong.status, 0);
  EXPECT_NE(wrong.err.find("--page-memory takes mebibytes"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace zrtest
