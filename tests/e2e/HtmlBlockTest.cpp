// A report with an HTML block per record, fed from a column: every word reaches the PDF in
// order, pages break around the growing blocks, and a block looks as a browser shows the same
// HTML at the same width.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Chromium.h"
#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"
#include "PictureCompare.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

constexpr int kRecords = 6;
constexpr int kBlockX = 60, kBlockWidth = 600;

std::string PictureAddress() {
  LT::LBitmap picture(60, 30, false);
  cairo_t* cr = cairo_create(picture.GetSurface());
  cairo_set_source_rgb(cr, 0.1, 0.3, 0.9);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.95, 0.6, 0.1);
  cairo_rectangle(cr, 0, 0, 30, 15);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::wstring base64;
  picture.ToBase64PNG(base64);
  return "data:image/png;base64," + LT::ToUtf8String(base64);
}

// Record n's HTML: later records say more, so their blocks grow taller.
std::string Block(int n, const std::string& picture) {
  const std::string id = std::to_string(n);
  std::string more;
  for (int k = 0; k < n * 4; ++k) more += " filler" + std::to_string(k);
  return "<h2>Record " + id + "</h2><p>Some <b>bold</b> words" + more + " end" + id + "</p>" +
         "<ul><li>alpha " + id + "</li><li>beta " + id + "</li></ul>" +
         "<table border=\"1\"><tr><th>cell " + id + "a</th><td>cell " + id + "b</td></tr></table>" +
         "<p><img src=\"" + picture + "\"></p>";
}

// The words of the block's text in reading order.
std::vector<std::string> Words(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false, text += ' ';
  }
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Sql(const std::vector<std::string>& blocks) {
  std::string sql = "CREATE TABLE notes(id INTEGER, body TEXT);";
  for (size_t i = 0; i < blocks.size(); ++i) {
    sql += "INSERT INTO notes VALUES(" + std::to_string(i + 1) + ", '" + blocks[i] + "');";
  }
  return sql;
}

// The top-left corner of all the ink in a picture: the first inked row and column.
struct Ink {
  int left = -1, top = -1;
};
Ink FirstInk(const std::filesystem::path& png) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  Ink ink;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
      for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
        if ((row[x] & 0xFFFFFF) == 0xFFFFFF || (row[x] >> 24) == 0) continue;
        if (ink.top < 0) ink.top = y;
        if (ink.left < 0 || x < ink.left) ink.left = x;
      }
    }
  }
  cairo_surface_destroy(s);
  return ink;
}

void Crop(const std::filesystem::path& in, const std::filesystem::path& out, int x, int y, int w, int h) {
  ASSERT_EQ(RunCommand("convert " + ShellQuote(in.string()) + " -background white -alpha remove -crop " +
                       std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                       std::to_string(y) + " +repage " + ShellQuote(out.string())),
            0);
}

class HtmlBlock : public testing::Test {
 protected:
  void SetUp() override {
    const std::string picture = PictureAddress();
    for (int n = 1; n <= kRecords; ++n) blocks.push_back(Block(n, picture));
    MakeDatabaseFromSql(Sql(blocks), dir.file("notes.db"));
    E2eReport(L"Notes")
        .Band(L"reportbody", 24)
        .Add(L"html", L"Body", kBlockX, 0, kBlockWidth, 24,
             {{L"data", L"%FIELD=body"}, {L"can_grow", L"true"}, {L"font", L"Liberation Sans, 12"}})
        .Write(dir.file("notes.xml"));
  }
  HostRun Render(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", "notes.xml", "--data", "notes.db", "--query",
                                     "SELECT id, body FROM notes ORDER BY id", "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }

  TempDir dir;
  std::vector<std::string> blocks;
};

TEST_F(HtmlBlock, EveryWordInOrderAndPagesBreakAroundBlocks) {
  ZR_REQUIRE_TOOLS("pdftotext");
  const HostRun run = Render("notes.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectValidPdf(dir.file("notes.pdf"));
  int status = -1;
  const std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("notes.pdf").string()) + " -", &status);
  ASSERT_EQ(status, 0);
  size_t from = 0;
  for (const std::string& block : blocks) {
    for (const std::string& word : Words(block)) {
      const size_t at = text.find(word, from);
      ASSERT_NE(at, std::string::npos) << word << " after " << text.substr(0, from);
      from = at + word.size();
    }
  }
  for (int n = 1; n <= kRecords; ++n) {
    const std::string title = "Record " + std::to_string(n) + "\n";
    EXPECT_EQ(text.find(title), text.rfind(title)) << "once: " << title;
  }
  // Six blocks of over 200 units do not fit one page: a block is never cut by a page break.
  EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 2);
  for (int n = 1; n <= kRecords; ++n) {
    const size_t start = text.find("Record " + std::to_string(n) + "\n");
    const size_t end = text.find("cell " + std::to_string(n) + "b", start);
    EXPECT_EQ(std::count(text.begin() + start, text.begin() + end, '\f'), 0) << "block " << n << " split";
  }
}

// Chromium's picture of a block's HTML alone at the block's width in the same font, cropped
// from its first ink to the given height.
void BrowserPicture(const TempDir& dir, const std::string& block, const std::string& name, int height) {
  const std::string page = name + ".html";
  WriteFile(dir.file(page), "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0;width:" +
                                std::to_string(kBlockWidth) +
                                "px;font-family:'Liberation Sans';font-size:12px}</style></head><body>" + block +
                                "</body></html>");
  const std::filesystem::path shot = dir.file(name + "-full.png");
  ASSERT_EQ(RunCommand(HeadlessChromium(dir.file("profile-" + name)) + " --hide-scrollbars --window-size=" +
                       std::to_string(kBlockWidth) + "," + std::to_string(height + 80) + " --screenshot=" +
                       ShellQuote(shot.string()) + " " + ShellQuote("file://" + dir.file(page).string()) +
                       " >/dev/null 2>&1"),
            0);
  const Ink ink = FirstInk(shot);
  ASSERT_GE(ink.top, 0);
  Crop(shot, dir.file(name + ".png"), ink.left, ink.top, kBlockWidth, height);
}

// The first record's block beside the browser's picture of its HTML: they agree block by
// block within what different line breaks and glyph edges give.
TEST_F(HtmlBlock, LooksAsABrowserShowsTheSameHtml) {
  ZR_REQUIRE_TOOLS("chromium", "convert");
  ASSERT_EQ(Render("page.png").status, 0);
  const int compared = 200;
  // Both from the top-left corner of their ink: the heading's top and the blocks' left edge.
  const Ink ink = FirstInk(dir.file("page.png"));
  ASSERT_GE(ink.top, 0);
  EXPECT_NEAR(ink.left, kBlockX, 3);
  Crop(dir.file("page.png"), dir.file("ours.png"), ink.left, ink.top, kBlockWidth, compared);
  BrowserPicture(dir, blocks[0], "same", compared);
  BrowserPicture(dir, blocks.back(), "other", compared);
  const PictureDistance same = ComparePng(dir.file("ours.png"), dir.file("same.png"));
  ASSERT_TRUE(same.comparable);
  EXPECT_LT(same.meanBlock, 4.0);
  EXPECT_LT(same.farBlocks, 0.03);
  // The measure tells blocks apart: the last record's HTML, a line longer, is not the first block.
  const PictureDistance other = ComparePng(dir.file("ours.png"), dir.file("other.png"));
  EXPECT_GT(other.meanBlock, same.meanBlock * 2);
  EXPECT_GT(other.farBlocks, same.farBlocks * 3);
}

}  // namespace
}  // namespace zrtest
