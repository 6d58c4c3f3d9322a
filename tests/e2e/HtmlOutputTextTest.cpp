// Texts on the HTML output as the browser shows them, against what the PDF shows: a family that
// is not installed is drawn in the PDF's face, not in one the browser picks; a 0 character
// from data ends the text as it does in the PDF and never goes into the file.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Chromium.h"
#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// The widths of the lines of dark pixels in a picture, top to bottom: a line is a run of rows
// with a dark pixel, its width from its leftmost dark pixel to its rightmost.
std::vector<int> InkLineWidths(const std::filesystem::path& png) {
  std::vector<int> widths;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    int left = -1, right = -1;
    for (int y = 0; y <= cairo_image_surface_get_height(s); ++y) {
      int rowLeft = -1, rowRight = -1;
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
      for (int x = 0; y < cairo_image_surface_get_height(s) && x < cairo_image_surface_get_width(s); ++x) {
        if ((row[x] & 0xFF) + ((row[x] >> 8) & 0xFF) + ((row[x] >> 16) & 0xFF) > 3 * 100) continue;
        if (rowLeft < 0) rowLeft = x;
        rowRight = x;
      }
      if (rowLeft >= 0) {
        left = left < 0 ? rowLeft : std::min(left, rowLeft);
        right = std::max(right, rowRight);
      } else if (left >= 0) {
        widths.push_back(right - left + 1);
        left = right = -1;
      }
    }
  }
  cairo_surface_destroy(s);
  return widths;
}

class HtmlOutputText : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDatabaseFromSql("CREATE TABLE t(n INTEGER, note TEXT);"
                        "INSERT INTO t VALUES (1, 'shown' || char(0) || 'left out');",
                        dir.file("t.db"));
  }

  // The report as out.pdf and out.html.
  void Render(const E2eReport& report) {
    report.Write(dir.file("report.xml"));
    for (const char* output : {"out.pdf", "out.html"}) {
      const HostRun run = RunHost({"render", "report.xml", "--data", "t.db", "--query", "SELECT n, note FROM t", "-o", output},
                                  dir.path());
      EXPECT_EQ(run.status, 0) << run.err;
      log += run.err;
    }
  }

  TempDir dir;
  std::string log;
};

// fc-match names the face the PDF draws a missing family with; the same text in that face
// must be as wide as in the missing family, in the PDF and in the browser alike.
TEST_F(HtmlOutputText, AMissingFamilyIsShownInTheFaceOfThePdf) {
  ZR_REQUIRE_TOOLS("chromium", "pdftoppm", "fc-match");
  const std::string face = CommandOutput("fc-match -f '%{family[0]}' 'Zq Missing Face'");
  ASSERT_FALSE(face.empty());
  const std::wstring text = L"Mammoth wool width";
  Render(E2eReport(L"Faces")
             .Band(L"reportbody", 300)
             .Add(L"label", L"Missing", 20, 20, 800, 100, {{L"label", text}, {L"font", L"Zq Missing Face, 28"}})
             .Add(L"label", L"Drawn", 20, 150, 800, 100,
                  {{L"label", text}, {L"font", std::wstring(face.begin(), face.end()) + L", 28"}}));
  EXPECT_NE(log.find("Unable to find font: Zq Missing Face"), std::string::npos) << log;
  ASSERT_EQ(RunCommand("pdftoppm -r 96 -png -singlefile " + ShellQuote(dir.file("out.pdf").string()) + " " +
                       ShellQuote(dir.file("pdf").string())),
            0);
  ASSERT_EQ(RunCommand(HeadlessChromium(dir.file("profile")) + " --window-size=900,500 --screenshot=" +
                       ShellQuote(dir.file("browser.png").string()) + " " +
                       ShellQuote("file://" + dir.file("out.html").string()) + " >/dev/null 2>&1"),
            0);
  for (const char* shot : {"pdf.png", "browser.png"}) {
    const std::vector<int> widths = InkLineWidths(dir.file(shot));
    ASSERT_EQ(widths.size(), 2u) << shot;
    EXPECT_GT(widths[1], 100) << shot;
    EXPECT_NEAR(widths[0], widths[1], 2) << shot << ": the missing family is drawn in another face than " << face;
  }
}

TEST_F(HtmlOutputText, AZeroCharacterEndsTheTextAsInThePdf) {
  ZR_REQUIRE_TOOLS("chromium", "pdftotext");
  Render(E2eReport(L"Notes").Band(L"reportbody", 40).Add(L"field", L"Note", 20, 0, 600, 30, {{L"field", L"note"}}));
  EXPECT_NE(log.find("Note: a 0 character ends the text drawn"), std::string::npos) << log;
  const std::string html = ReadFile(dir.file("out.html"));
  EXPECT_EQ(html.find('\0'), std::string::npos);
  const std::string pdfText = CommandOutput("pdftotext " + ShellQuote(dir.file("out.pdf").string()) + " -");
  const std::string shown = CommandOutput(HeadlessChromium(dir.file("profile")) + " --dump-dom " +
                                          ShellQuote("file://" + dir.file("out.html").string()) + " 2>/dev/null");
  for (const std::string* text : {&pdfText, &shown}) {
    EXPECT_NE(text->find("shown"), std::string::npos) << *text;
    EXPECT_EQ(text->find("left out"), std::string::npos) << *text;
  }
}

}  // namespace
}  // namespace zrtest
