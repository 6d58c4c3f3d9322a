// A growing text is wrapped once, while the pages are made, and then drawn on every output:
// each line must fit its box on all of them, whatever the font rounds. pdftotext gives where
// each word is drawn on the PDF page; the other outputs say "text too big" when a line does not
// fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "PdfWords.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST(WrappedText, EveryLineFitsItsBoxOnEveryOutput) {
  ZR_REQUIRE_TOOLS("pdftotext");
  struct Case {
    const char* font;
    std::string text;
  };
  // Texts whose letters a font rounds one way when hinted (pictures) and another unhinted
  // (PDF, PostScript, SVG): e with a combining accent, runs of i, plain prose.
  const Case cases[] = {
      {"WenQuanYi Micro Hei, 12", Repeated("e\xcc\x81te\xcc\x81 cafe\xcc\x81 ", 15)},
      {"DejaVu Sans, 10", Repeated("iiiiiiii illicit ", 14)},
      {"Arial, 10", Repeated("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", 4)},
      {"Times New Roman, 11, italic", Repeated("Invoice 2024-001: total 1,234.56; paid? ", 5)},
  };
  TempDir dir;
  std::string sql = "CREATE TABLE notes(note TEXT);";
  for (const Case& c : cases) sql += "INSERT INTO notes VALUES ('" + c.text + "');";
  RunSql(dir.file("notes.db"), sql);

  constexpr int kX = 60, kWidth = 400;
  const double pointsPerUnit = 595.0 / 840;  // A4 in whole points over its report units
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.font);
    E2eReport(L"Notes")
        .Band(L"reportbody", 40)
        .Add(L"field", L"Note", kX, 0, kWidth, 20,
             {{L"field", L"note"}, {L"can_grow", L"1"}, {L"font", LT::FromUtf8(c.font)}})
        .Write(dir.file("notes.xml"));
    const std::string query = "SELECT note FROM notes LIMIT 1 OFFSET " + std::to_string(i);
    for (const char* output : {"out.pdf", "out.png", "out.svg", "out.ps"}) {
      const HostRun run = RunHost({"render", "notes.xml", "--data", "notes.db", "--query", query, "-o", output}, dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "") << output << ": a line wider than its box is cut";
    }
    std::string shown;
    for (const PdfWord& word : PdfWords(dir.file("out.pdf"))) {
      shown += word.text;
      EXPECT_GE(word.left, kX * pointsPerUnit - 0.5) << word.text;
      EXPECT_LE(word.right, (kX + kWidth) * pointsPerUnit + 0.5) << word.text << " runs out of its box";
    }
    EXPECT_EQ(shown, WithoutBlanks(c.text)) << "every word once, in order";
  }
}

// Ink of the red text in the left and the right half of the page, as pdftoppm draws it.
std::pair<size_t, size_t> RedInkByHalf(const std::filesystem::path& ppm) {
  PnmImage page;
  EXPECT_TRUE(ReadPnm(ppm, page));
  std::pair<size_t, size_t> ink{0, 0};
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const uint8_t* p = page.At(x, y);
      if (p[0] > 150 && p[1] < 120 && p[2] < 120) ++(x < page.width / 2 ? ink.first : ink.second);
    }
  }
  return ink;
}

// A growing text in a thick frame grows by the frame too: its first and last lines are not
// drawn under the frame's top and bottom. The same text unframed, at the same inner width,
// is the measure of the ink it must show.
TEST(WrappedText, AGrowingTextInAThickFrameShowsAllItsLines) {
  ZR_REQUIRE_TOOLS("pdftoppm");
  const std::wstring text = L"Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                            L"incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam.";
  TempDir dir;
  RunSql(dir.file("one.db"), "CREATE TABLE one(n INTEGER); INSERT INTO one VALUES (1);");
  for (const wchar_t* kind : {L"label", L"field"}) {
    SCOPED_TRACE(LT::ToUtf8String(kind));
    const Entries look = {{L"label", text}, {L"can_grow", L"1"}, {L"fore_color", L"FF0000"}};
    Entries framed = look;
    framed.insert(framed.end(), {{L"^border", L"15"}, {L"border_size", L"12"}});
    E2eReport(L"Frames")
        .Band(L"reportbody", 40)
        .Add(kind == std::wstring(L"field") ? L"expression" : kind, L"Framed", 60, 0, 300, 20, framed)
        .Add(kind == std::wstring(L"field") ? L"expression" : kind, L"Plain", 440, 0, 274, 20, look)
        .Write(dir.file("frames.xml"));
    const HostRun run = RunHost({"render", "frames.xml", "--data", "one.db", "--query", "SELECT n FROM one", "-o", "out.pdf"},
                                dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(RunCommand("pdftoppm -r 100 -f 1 -l 1 " + ShellQuote(dir.file("out.pdf").string()) + " " +
                         ShellQuote(dir.file("page").string())),
              0);
    const auto [framedInk, plainInk] = RedInkByHalf(dir.file("page-1.ppm"));
    ASSERT_GT(plainInk, 1000u);
    EXPECT_NEAR(static_cast<double>(framedInk) / plainInk, 1.0, 0.04) << framedInk << " of " << plainInk;
  }
}

}  // namespace
}  // namespace zrtest
