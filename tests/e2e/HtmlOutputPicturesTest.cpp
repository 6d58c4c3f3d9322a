// HTML blocks read from documents beside their pictures: each document's pictures come from
// its own folder, whether the definition or a record names it, and an HTML output in another
// folder shows the pictures the PDF shows, and no file that the block may not read.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "Chromium.h"
#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

constexpr uint32_t kMagenta = 0xE01080;
constexpr uint32_t kTeal = 0x10E0D0;

void SquarePng(const std::filesystem::path& file, uint32_t rgb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// Pixels of the page within a small distance of the colour.
int CountColour(const std::filesystem::path& png, uint32_t rgb) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  int count = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
      for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
        int far = 0;
        for (int shift : {0, 8, 16}) far += std::abs(int((row[x] >> shift) & 0xFF) - int((rgb >> shift) & 0xFF));
        if (far < 24) ++count;
      }
    }
  }
  cairo_surface_destroy(s);
  return count;
}

// A report of one HTML block with that "data", written to out/NAME.pdf and out/NAME.html, and
// their pictures: pdftoppm's of the PDF and Chromium's of the HTML, both at 96 dots per inch.
struct Shots {
  std::filesystem::path pdf, browser;
};
Shots RenderBlock(const TempDir& dir, const std::wstring& data, const std::string& query, const std::string& name) {
  E2eReport(L"Pictures")
      .Band(L"reportbody", 240)
      .Add(L"html", L"Doc", 20, 0, 500, 240, {{L"data", data}})
      .Write(dir.file(name + ".xml"));
  std::filesystem::create_directories(dir.file("out"));
  for (const char* ending : {".pdf", ".html"}) {
    const HostRun run = RunHost({"render", name + ".xml", "--data", "t.db", "--query", query, "-o", "out/" + name + ending},
                                dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
  }
  const Shots shots{dir.file(name + "-pdf.png"), dir.file(name + "-browser.png")};
  EXPECT_EQ(RunCommand("pdftoppm -r 96 -png -singlefile " + ShellQuote(dir.file("out/" + name + ".pdf").string()) + " " +
                       ShellQuote(dir.file(name + "-pdf").string())),
            0);
  // The virtual time budget lets the page's inlined pictures decode before the shot is taken.
  EXPECT_EQ(RunCommand(HeadlessChromium(dir.file("profile")) + " --window-size=900,700 --virtual-time-budget=5000 --screenshot=" +
                       ShellQuote(shots.browser.string()) + " " +
                       ShellQuote("file://" + dir.file("out/" + name + ".html").string()) + " >/dev/null 2>&1"),
            0);
  return shots;
}

TEST(HtmlOutputPictures, TheBrowserShowsWhatThePdfShows) {
  ZR_REQUIRE_TOOLS("chromium", "pdftoppm");
  TempDir dir;
  std::filesystem::create_directories(dir.file("doc"));
  SquarePng(dir.file("doc/own.png"), kMagenta);
  // Beside the definition, so the host may read it, but outside the document's folder; from
  // out/ the browser would find it under the same relative name.
  SquarePng(dir.file("outside.png"), kTeal);
  WriteFile(dir.file("doc/page.html"),
            "<p>quoted <img src=\"own.png\" width=\"40\" height=\"40\"></p>"
            "<p>unquoted <img src=own.png width=40 height=40></p>"
            "<p>outside <img src='../outside.png' width=\"40\" height=\"40\"></p>");
  MakeDatabaseFromSql("CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(1);", dir.file("t.db"));
  const Shots shots = RenderBlock(dir, L"%FILE=doc/page.html", "SELECT n FROM t", "report");
  EXPECT_GT(CountColour(shots.pdf, kMagenta), 2 * 30 * 30);  // both of its pictures, at some scale
  EXPECT_EQ(CountColour(shots.pdf, kTeal), 0);
  EXPECT_GT(CountColour(shots.browser, kMagenta), 2 * 36 * 36) << "the block's pictures are missing";
  EXPECT_EQ(CountColour(shots.browser, kTeal), 0) << "a file the block may not read is shown";
}

// Two records name documents of their own, each beside a picture of the same name.
TEST(HtmlOutputPictures, ADocumentARecordNamesShowsItsOwnPictures) {
  ZR_REQUIRE_TOOLS("chromium", "pdftoppm");
  TempDir dir;
  for (const auto& [folder, colour] : {std::pair{"a", kMagenta}, std::pair{"b", kTeal}}) {
    std::filesystem::create_directories(dir.file(folder));
    SquarePng(dir.file(std::string(folder) + "/pic.png"), colour);
    WriteFile(dir.file(std::string(folder) + "/page.html"), "<p>" + std::string(folder) + " <img src=\"pic.png\"></p>");
  }
  MakeDatabaseFromSql("CREATE TABLE t(n INTEGER, doc TEXT); INSERT INTO t VALUES(1, 'a/page.html'), (2, 'b/page.html');",
                      dir.file("t.db"));
  const Shots shots = RenderBlock(dir, L"%URL_FIELD=doc", "SELECT n, doc FROM t ORDER BY n", "docs");
  for (const std::filesystem::path& shot : {shots.pdf, shots.browser}) {
    EXPECT_GT(CountColour(shot, kMagenta), 30 * 30) << shot;
    EXPECT_GT(CountColour(shot, kTeal), 30 * 30) << shot;
  }
}

}  // namespace
}  // namespace zrtest
