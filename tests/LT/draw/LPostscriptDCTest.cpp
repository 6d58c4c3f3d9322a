#include <gtest/gtest.h>

#include <string>

#include "LT/draw/LPostscriptDC.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/TempDir.h"

namespace {

using zrtest::CommandOutput;
using zrtest::ShellQuote;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Page i (from 0) gets a red box i * 20 points further right.
void DrawPages(LT::I_LDC& dc, int pages) {
  dc.SetBrush(LT::LBrush(LT::GetRedColor()));
  for (int i = 0; i < pages; ++i) {
    if (i > 0) dc.NewPage();
    dc.FillRect(10 + 20 * i, 10, 15, 15);
  }
}

TEST(LPostscriptDC, PagesAreCountedInTheDocument) {
  LT::LPostscriptDC dc(200, 100);
  DrawPages(dc, 3);
  EXPECT_EQ(Text(dc.Output()).find("%%EOF"), std::string::npos) << "complete before Finish";
  dc.Finish();
  const std::string ps = Text(dc.Output());
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 3\n"), std::string::npos);
  EXPECT_NE(ps.find("%%EOF"), std::string::npos);

  dc.Finish();  // a second time changes nothing
  dc.FillRect(0, 0, 10, 10);
  EXPECT_EQ(Text(dc.Output()), ps);
}

// A NewPage after the last page, as a page loop may leave, starts no further page.
TEST(LPostscriptDC, ABlankPageAfterTheLastIsNotAPage) {
  LT::LPostscriptDC dc(200, 100);
  DrawPages(dc, 2);
  dc.NewPage();
  dc.Finish();
  EXPECT_NE(Text(dc.Output()).find("%%Pages: 2\n"), std::string::npos);
}

// Dropping an unfinished context (an error half way through a document) must not let
// cairo write its last bytes into freed memory.
TEST(LPostscriptDC, DestroyedUnfinishedWithoutHarm) {
  auto dc = std::make_unique<LT::LPostscriptDC>(200, 100);
  DrawPages(*dc, 2);
  dc.reset();
}

// ghostscript reads the document back: the pages, their sizes and where the boxes are.
TEST(LPostscriptDC, GhostscriptReadsThePagesBack) {
  ZR_REQUIRE_TOOLS("ps2pdf", "pdfinfo", "gs");
  LT::LPostscriptDC dc(200, 100);
  DrawPages(dc, 2);
  dc.NewPage();
  dc.SetPaperSize(LT::LSize(300, 150));
  EXPECT_EQ(dc.GetPaperSize(), LT::LSize(300, 150));
  dc.FillRect(0, 0, 10, 10);
  dc.Finish();

  zrtest::TempDir dir;
  const std::string ps = dir.file("out.ps").string(), pdf = dir.file("out.pdf").string();
  zrtest::WriteFile(ps, Text(dc.Output()));
  ASSERT_EQ(zrtest::RunCommand("ps2pdf " + ShellQuote(ps) + " " + ShellQuote(pdf)), 0);
  const std::string info = CommandOutput("pdfinfo -f 1 -l 3 " + ShellQuote(pdf));
  EXPECT_EQ(zrtest::ReportField(info, "Pages:"), "3");
  EXPECT_EQ(zrtest::ReportField(info, "Page    1 size:"), "200 x 100 pts");
  EXPECT_EQ(zrtest::ReportField(info, "Page    3 size:"), "300 x 150 pts");

  // Page 2 at 72 dpi: the box spans x 30..45 and y 10..25, red on white.
  const std::string ppm = dir.file("page2.ppm").string();
  ASSERT_EQ(zrtest::RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dFirstPage=2 -dLastPage=2 "
                               "-sOutputFile=" + ShellQuote(ppm) + " " + ShellQuote(ps)),
            0);
  zrtest::PnmImage page;
  ASSERT_TRUE(zrtest::ReadPnm(ppm, page));
  ASSERT_EQ(page.width, 200);
  const uint8_t* inside = page.At(37, 17);
  EXPECT_TRUE(inside[0] > 200 && inside[1] < 60 && inside[2] < 60);
  const uint8_t* left = page.At(17, 17);
  EXPECT_TRUE(left[0] > 200 && left[1] > 200 && left[2] > 200);
}

}  // namespace
