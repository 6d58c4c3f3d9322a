// A record taller than a page reaches the reader: drawn whole on a page of its own, clipped
// where the page ends, with a line on standard error; no record vanishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

TEST(TallRecord, DrawnClippedOnAPageOfItsOwn) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  E2eReport(L"Tall")
      .Band(L"reportbody", 1400)
      .Add(L"field", L"Item", 60, 0, 300, 20, {{L"field", L"item"}})
      .Add(L"label", L"Below", 60, 1100, 300, 20, {{L"label", L"below the fold"}})
      .Write(dir.file("tall.xml"));
  const std::string query = "SELECT item FROM sales ORDER BY rowid LIMIT 3";
  const HostRun run = RunHost({"render", "tall.xml", "--data", "sales.db", "--query", query, "-o", "out.pdf"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("too big to fit in page: drawn clipped on a page of its own"), std::string::npos) << run.err;
  ExpectValidPdf(dir.file("out.pdf"));

  int status = -1;
  const std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("out.pdf").string()) + " -", &status);
  ASSERT_EQ(status, 0);
  size_t from = 0;
  int page = 0;
  for (const SqlRow& row : QuerySql(dir.file("sales.db"), query)) {
    SCOPED_TRACE(*row[0]);
    const size_t at = text.find(*row[0], from);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("below the fold", at), std::string::npos);  // what fits of the band is drawn
    from = at + row[0]->size();
    ++page;
  }
  EXPECT_EQ(page, 3);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << "one page per record";
}

}  // namespace
}  // namespace zrtest
