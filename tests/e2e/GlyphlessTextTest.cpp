// A character no installed font has a glyph for is drawn as a box: the reader loses it, so the
// report log names it and the control, on every output that draws glyphs; so is the rest of a
// text after a 0 character, which cairo takes as the text's end. A character that
// only the chosen font lacks is drawn from another font and is no problem. fc-list is the
// oracle of which characters some font has.
#include <gtest/gtest.h>

#include <string>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

bool SomeFontHas(const char* codePoint) {
  return !CommandOutput(std::string("fc-list ':charset=") + codePoint + "' family").empty();
}

TEST(GlyphlessText, IsLoggedWithItsControlOnEveryDrawnOutput) {
  ZR_REQUIRE_TOOLS("fc-list", "pdftotext");
  ASSERT_FALSE(SomeFontHas("e000")) << "a private-use character must have no font here";
  ASSERT_FALSE(SomeFontHas("10000")) << "nor Linear B";
  ASSERT_TRUE(SomeFontHas("65e5")) << "while some font has CJK";
  TempDir dir;
  RunSql(dir.file("notes.db"),
         "CREATE TABLE notes(id INTEGER, note TEXT);"
         "INSERT INTO notes VALUES (1, 'plain'), (2, 'CJK 日本語 from a fallback font'),"
         " (3, 'private ' || char(57344) || ' use'), (4, 'Linear B ' || char(65536)),"
         " (5, 'before' || char(0) || 'after');");
  E2eReport(L"Notes")
      .Band(L"reportbody", 24)
      .Add(L"field", L"Note", 60, 0, 600, 20, {{L"field", L"note"}})
      .Write(dir.file("notes.xml"));
  struct Case {
    const char* query;
    std::string log;  // what the run writes to standard error
    bool allShown = true;
  } cases[] = {
      {"SELECT note FROM notes WHERE id <= 2", ""},
      {"SELECT note FROM notes WHERE id = 3",
       "report log:\n====== Notes ======\n!Note: no installed font has a glyph for U+E000, drawn as a box\n"},
      {"SELECT note FROM notes WHERE id = 4",
       "report log:\n====== Notes ======\n!Note: no installed font has a glyph for U+10000, drawn as a box\n"},
      {"SELECT note FROM notes WHERE id = 5",
       "report log:\n====== Notes ======\n!Note: a 0 character ends the text drawn, what follows it is left out\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* output : {"out.pdf", "out.png", "out.svg", "out.ps"}) {
      const HostRun run = RunHost({"render", "notes.xml", "--data", "notes.db", "--query", c.query, "-o", output}, dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, c.log) << output;
    }
    if (!c.allShown) continue;
    // The text layer keeps every character, box or not.
    const std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("out.pdf").string()) + " -");
    for (const SqlRow& row : QuerySql(dir.file("notes.db"), c.query)) {
      EXPECT_EQ(Occurrences(text, *row[0]), 1u) << *row[0];
    }
  }
}

}  // namespace
}  // namespace zrtest
