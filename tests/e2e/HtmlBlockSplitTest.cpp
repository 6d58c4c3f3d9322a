// HTML blocks taller than a page go on over the next pages, cut between lines: every line of
// every record reaches the PDF once, whole, in order, and what stands below a block follows
// its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Record n's block: n * 40 paragraphs, a table row and a list item among them.
std::string Block(int n) {
  std::string html;
  for (int k = 1; k <= n * 40; ++k) {
    const std::string id = std::to_string(n) + "." + std::to_string(k);
    if (k % 17 == 0) {
      html += "<table border=\"1\"><tr><td>cell " + id + "</td></tr></table>";
    } else if (k % 11 == 0) {
      html += "<ul><li>item " + id + "</li></ul>";
    } else {
      html += "<p>line " + id + " end</p>";
    }
  }
  return html;
}

std::vector<std::string> PagesOf(const std::filesystem::path& pdf) {
  int status = -1;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(pdf.string()) + " -", &status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> pages;
  std::stringstream in(text);
  for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);
  return pages;
}

TEST(HtmlBlockSplit, EveryLineOnceWholeAndInOrder) {
  ZR_REQUIRE_TOOLS("pdftotext");
  TempDir dir;
  std::string sql = "CREATE TABLE notes(id INTEGER, body TEXT);";
  for (int n = 1; n <= 3; ++n) sql += "INSERT INTO notes VALUES(" + std::to_string(n) + ", '" + Block(n) + "');";
  MakeDatabaseFromSql(sql, dir.file("notes.db"));
  E2eReport(L"Long notes")
      .Band(L"reportbody", 60)
      .Add(L"html", L"Body", 40, 0, 600, 30, {{L"data", L"%FIELD=body"}, {L"can_grow", L"true"}})
      .Add(L"label", L"Below", 40, 34, 300, 20, {{L"label", L"below the block"}})
      .Write(dir.file("notes.xml"));
  const HostRun run = RunHost({"render", "notes.xml", "--data", "notes.db", "--query",
                               "SELECT id, body FROM notes ORDER BY id", "-o", "out.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("clipped"), std::string::npos) << run.err;

  // The lines the data holds, in record order as SQL gives the records.
  std::vector<std::string> expected;
  for (const SqlRow& row : QuerySql(dir.file("notes.db"), "SELECT id FROM notes ORDER BY id")) {
    const int n = std::stoi(*row[0]);
    for (int k = 1; k <= n * 40; ++k) {
      const std::string id = std::to_string(n) + "." + std::to_string(k);
      expected.push_back(k % 17 == 0 ? "cell " + id : k % 11 == 0 ? "item " + id : "line " + id + " end");
    }
    expected.push_back("below the block");
  }
  const std::vector<std::string> pages = PagesOf(dir.file("out.pdf"));
  ASSERT_GE(pages.size(), 4u) << "240 lines of blocks take several pages";
  size_t next = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::stringstream lines(pages[p]);
    for (std::string line; std::getline(lines, line);) {
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const std::string shown = line.substr(first, line.find_last_not_of(' ') - first + 1);
      ASSERT_LT(next, expected.size()) << "page " << p + 1 << ": " << shown;
      // Whole lines only: a line cut at a page's edge would show as part of itself, or twice.
      EXPECT_EQ(shown, expected[next]) << "page " << p + 1;
      ++next;
    }
  }
  EXPECT_EQ(next, expected.size());
}

}  // namespace
}  // namespace zrtest
