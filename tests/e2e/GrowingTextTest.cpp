// A growing text taller than the room left goes on over the following pages by whole lines:
// the reader finds every line once, in order, each inside the body of its page (never below
// the page's end or under the page footer, where it would be cut), with or without can_split.
// A field to its right on its first row stays beside its first line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "PdfWords.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Three records with notes of 4, 150 and 420 lines, each line a word of its own ("r2x017"):
// the longest needs several pages.
constexpr const char* kNotes =
    "CREATE TABLE notes(id INTEGER, note TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 420),"
    " r(id, lines) AS (VALUES (1, 4), (2, 150), (3, 420))"
    "INSERT INTO notes SELECT r.id, (SELECT group_concat(w, char(10)) FROM"
    " (SELECT 'r' || r.id || 'x' || printf('%03d', i) AS w FROM n WHERE i <= r.lines ORDER BY i)) FROM r;";

TEST(GrowingText, GoesOnOverPagesByWholeLines) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  RunSql(dir.file("notes.db"), kNotes);
  const std::string query = "SELECT id, note, 'tag' || id AS tag FROM notes ORDER BY id";
  std::vector<std::string> expected;
  for (const SqlRow& row : QuerySql(dir.file("notes.db"), query)) {
    std::istringstream lines(*row[1]);
    for (std::string line; std::getline(lines, line);) expected.push_back(line);
  }
  ASSERT_EQ(expected.size(), 574u);

  for (const char* split : {"0", "1"}) {
    SCOPED_TRACE(std::string("can_split ") + split);
    E2eReport(L"Notes")
        .Band(L"pageheader", 40)
        .Add(L"label", L"Head", 60, 4, 300, 20, {{L"label", L"Notes by record"}})
        .Band(L"reportbody", 60, {{L"can_split", split == std::string("1") ? L"1" : L"0"}})
        .Add(L"field", L"Id", 60, 0, 100, 20, {{L"field", L"id"}})
        .Add(L"field", L"Note", 200, 0, 400, 20, {{L"field", L"note"}, {L"can_grow", L"1"}})
        .Add(L"field", L"Tag", 640, 0, 120, 20, {{L"field", L"tag"}})
        .Band(L"pagefooter", 40)
        .Add(L"label", L"Foot", 60, 10, 300, 20, {{L"label", L"FOOTER"}})
        .Write(dir.file("notes.xml"));
    const HostRun run =
        RunHost({"render", "notes.xml", "--data", "notes.db", "--query", query, "-o", "out.pdf"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing is given up, nothing drawn clipped";

    std::vector<double> heights;
    const std::vector<PdfWord> words = PdfWords(dir.file("out.pdf"), &heights);
    ASSERT_GE(heights.size(), 4u) << "the longest note takes several pages";
    std::map<int, double> footerTop;
    for (const PdfWord& word : words) {
      if (word.text == "FOOTER") footerTop[word.page] = word.top;
    }
    ASSERT_EQ(footerTop.size(), heights.size()) << "a footer on every page";
    std::vector<std::string> shown;
    for (const PdfWord& word : words) {
      if (word.text.size() != 6 || word.text[0] != 'r' || word.text[2] != 'x') continue;
      shown.push_back(word.text);
      EXPECT_LT(word.bottom, footerTop[word.page]) << word.text << " on page " << word.page << " runs into the footer";
      EXPECT_LE(word.bottom, heights[static_cast<size_t>(word.page - 1)]) << word.text;
    }
    EXPECT_EQ(shown, expected) << "every line once and in order";

    std::map<std::string, const PdfWord*> firstLines, tags;
    for (const PdfWord& word : words) {
      if (word.text.size() == 6 && word.text.substr(2) == "x001") firstLines["tag" + word.text.substr(1, 1)] = &word;
      if (word.text.rfind("tag", 0) == 0) {
        EXPECT_TRUE(tags.emplace(word.text, &word).second) << word.text << " twice";
      }
    }
    ASSERT_EQ(tags.size(), 3u);
    for (const auto& [tag, word] : tags) {
      const PdfWord* line = firstLines[tag];
      ASSERT_NE(line, nullptr) << tag;
      EXPECT_EQ(word->page, line->page) << tag << " is not on the page where its note begins";
      // A note split at once may begin a line lower than its row; never further.
      EXPECT_LE(word->top, line->top + 1) << tag;
      EXPECT_GE(word->top, line->top - 16) << tag << " is not beside its note's first line";
    }
  }
}

}  // namespace
}  // namespace zrtest
