/*
 * Checks what ZHTML_Renderer measures, paints and writes out, judged by sizes, pixels and text
 * rather than by inner state. Sans fixes the default font, Solid makes flat pictures that go in as
 * data: addresses or as files in a temporary folder, and Page is a white surface whose pixels are
 * counted by exact colour. Flat shapes are held to exact counts, text only to ranges. Where a test
 * needs a URL or a cache, it sets it before the renderer first measures or paints.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LT/draw/LCairoDC.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/image/LBitmapCache.h"
#include "LT/text/Utf8.h"
#include "include/zreport/HtmlRenderer.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

LT::LBitmap Solid(int w, int h, double r, double g, double b) {
  LT::LBitmap picture(w, h, false);
  cairo_t* cr = cairo_create(picture.GetSurface());
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  return picture;
}

std::wstring DataPNG(const LT::LBitmap& picture) {
  std::wstring base64;
  picture.ToBase64PNG(base64);
  return L"data:image/png;base64," + base64;
}

// The string is built from a range, so zero bytes inside the PNG are kept.
std::string PNGBytes(const LT::LBitmap& picture) {
  std::vector<uint8_t> bytes;
  picture.SaveToMemory(LT::LBitmap::kFormatPNG, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// A white page of the given size to paint on.
class Page {
 public:
  // White stands for unpainted in Inked, so the fill has to come before any other painting.
  Page(int w, int h) : dc(w, h) {
    dc.SetBrush(LT::LBrush(LT::LColor(255, 255, 255)));
    dc.FillRect(0, 0, w, h);
  }
  // The flush brings pending drawing into memory before it is read. The stride is in bytes, so the
  // row is found first and only then indexed as 32-bit pixels. The mask drops the top byte; x and
  // y are not checked and must lie on the page.
  uint32_t Pixel(int x, int y) {
    cairo_surface_t* s = dc.GetSurface();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // x1 and y1 are exclusive. Only the exact colour counts, so the blended pixels of a smoothed
  // edge are left out.
  int Count(uint32_t rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Pixel(x, y) == rgb;
    }
    return n;
  }
  // Everything that is not pure white, however faint, counts as ink.
  int Inked(int x0, int y0, int x1, int y1) { return (x1 - x0) * (y1 - y0) - Count(0xFFFFFF, x0, y0, x1, y1); }

  LT::LCairoDC dc;
};

ZHTML_Renderer Sans(const std::wstring& html, int size = 20) {
  ZHTML_Renderer r(html);
  r.SetDefaultFont(LT::LFont(L"Liberation Sans", size, false, false));
  return r;
}

TEST(HtmlRenderer, BestSizeCountsTextsAndPicturesOnly) {
  // A size of -1 by -1 means that there is nothing to show. A box of 50 by 80 with neither text
  // nor picture gives the same answer as an empty text.
  EXPECT_EQ(Sans(L"").get_BestSize(300), LT::LSize(-1, -1));
  EXPECT_EQ(Sans(L"<div style=\"height:80px;width:50px\"></div>").get_BestSize(300), LT::LSize(-1, -1));

  Page probe(10, 10);
  LT::LFont font(L"Liberation Sans", 20, false, false);
  const LT::LSize word = Sans(L"<p style=\"margin:0\">Word</p>").get_BestSize(300);
  // The best width is 2 more than the content, here with 1 of tolerance for rounding the text.
  EXPECT_NEAR(word.width, probe.dc.MeasureText(L"Word", font).width + 2, 1);
  EXPECT_GE(word.height, 20);
  EXPECT_LE(word.height, 28);

  // Lines break at the width: the same words take more lines when narrower.
  const std::wstring words = L"one two three four five six seven eight nine ten";
  EXPECT_GT(Sans(words).get_BestSize(120).height, 2 * Sans(words).get_BestSize(1000).height);

  const std::wstring img = L"<img src=\"" + DataPNG(Solid(30, 40, 1, 0, 0)) + L"\">";
  const LT::LSize picture = Sans(img).get_BestSize(300);
  // The same 2 on top of the picture: 30 + 2 = 32 exactly, and at least 40 + 2 = 42 high, as the
  // line around the picture may be taller.
  EXPECT_EQ(picture.width, 32);
  EXPECT_GE(picture.height, 42);
}

TEST(HtmlRenderer, DefaultFontSizeIsOneEm) {
  Page page(200, 100);
  // With a 20 pixel font 1em is 20, so the red box covers 20 * 20 = 400 pixels, from (10, 10) to
  // (29, 29). It starts right at the corner of the rectangle, without an inset.
  Sans(L"<div style=\"width:1em;height:1em;background:#f00\"></div>", 20).Paint(page.dc, LT::LRect(10, 10, 180, 80));
  EXPECT_EQ(page.Count(kRed, 0, 0, 200, 100), 400);
  EXPECT_EQ(page.Pixel(10, 10), kRed);
  EXPECT_EQ(page.Pixel(29, 29), kRed);
}

TEST(HtmlRenderer, PaintsTextBackgroundsBordersListsAndTablesInsideTheRectangle) {
  const std::wstring html =
      L"<h1 style=\"margin:0\">Title</h1><p><b>bold</b> <i>it</i> <span style=\"color:#00f\">blue</span></p>"
      L"<ul><li>one</li><li>two</li></ul>"
      L"<table border=\"1\"><tr><th>a</th><td style=\"background:#f00\">b b b</td></tr></table>"
      L"<div style=\"border:3px dashed #00f;border-radius:6px;height:20px\"></div>";
  Page page(400, 400);
  // The last two numbers are width and height: the rectangle ends at x = 20 + 300 = 320 and y = 20
  // + 360 = 380.
  const LT::LRect rect(20, 20, 300, 360);
  Sans(html, 14).Paint(page.dc, rect);
  EXPECT_EQ(cairo_status(page.dc.GetContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_GT(page.Count(kBlue, 20, 20, 320, 380), 50);   // the span and the border
  EXPECT_GT(page.Count(kRed, 20, 20, 320, 380), 50);    // the cell
  EXPECT_GT(page.Inked(20, 20, 320, 60), 200);          // the heading
  // These four strips together cover the whole margin around the rectangle.
  EXPECT_EQ(page.Inked(0, 0, 400, 20), 0);
  EXPECT_EQ(page.Inked(0, 0, 20, 400), 0);
  EXPECT_EQ(page.Inked(320, 0, 400, 400), 0);
  EXPECT_EQ(page.Inked(0, 380, 400, 400), 0);

  // Text lower than the rectangle is cut.
  Page cut(400, 100);
  // The empty block puts the paragraph below y = 60, outside the 50 high rectangle but still on
  // the 100 high page, where uncut text would show as ink.
  Sans(L"<div style=\"height:60px\"></div><p>hidden</p>").Paint(cut.dc, LT::LRect(0, 0, 400, 50));
  EXPECT_EQ(cut.Inked(0, 0, 400, 100), 0);
}

TEST(HtmlRenderer, OtherContextsGetOnePicture) {
  LT::LHTML_DC html;
  const size_t before = html.Output().size();
  Sans(L"<b>HTML</b>").Paint(html, LT::LRect(5, 6, 120, 40));
  // The context may have written text of its own already, so only what Paint added is searched.
  const std::wstring added = html.Output().substr(before);
  size_t images = 0;
  for (size_t at = added.find(L"<img"); at != std::wstring::npos; at = added.find(L"<img", at + 1)) ++images;
  EXPECT_EQ(images, 1u) << LT::ToUtf8String(added);
}

TEST(HtmlRenderer, LocalFilesOnlyBelowTheFolderOfTheDocument) {
  zrtest::TempDir dir;
  std::filesystem::create_directory(dir.file("doc"));
  zrtest::WriteFile(dir.file("doc/in.png"), PNGBytes(Solid(10, 10, 0, 0, 1)));
  // This file exists and can be read, so a picture missing in the rows that point to it is due to
  // the folder rule and not to a failed read.
  zrtest::WriteFile(dir.file("out.png"), PNGBytes(Solid(10, 10, 0, 0, 1)));
  const std::wstring docPath = LT::FromUtf8(dir.file("doc/page.html").string());
  const std::wstring outside = LT::FromUtf8(dir.file("out.png").string());
  const struct {
    std::wstring src;
    bool withURL;
    bool shown;
  } cases[] = {
      {L"in.png", true, true},
      {L"./in.png", true, true},
      {L"../out.png", true, false},
      {outside, true, false},
      {L"file://" + outside, true, false},
      {L"/etc/passwd", true, false},
      {LT::FromUtf8(dir.file("doc/in.png").string()), false, false},  // no folder named
      {L"in.png", false, false},
  };
  for (const auto& c : cases) {
    ZHTML_Renderer r = Sans(L"<img src=\"" + c.src + L"\">");
    if (c.withURL) r.SetURL(docPath);
    Page page(50, 50);
    r.Paint(page.dc, LT::LRect(0, 0, 50, 50));
    // The picture is 10 by 10, so shown means exactly 100 blue pixels.
    EXPECT_EQ(page.Count(kBlue, 0, 0, 50, 50) == 100, c.shown) << LT::ToUtf8String(c.src);
    // For a browser elsewhere: what was painted goes with the text, nothing else is named.
    const std::wstring inlined = r.GetSelfContainedHtml();
    EXPECT_EQ(inlined.find(L"src=\"data:image/png;base64,iVBOR") != std::wstring::npos, c.shown) << LT::ToUtf8String(inlined);
    // The address as written has to be gone in both cases, whether the picture was put in its
    // place or refused.
    EXPECT_EQ(inlined.find(c.src), std::wstring::npos) << LT::ToUtf8String(inlined);
  }
}

// The browser reaches web and data: addresses itself; the text around pictures is kept as it is.
TEST(HtmlRenderer, SelfContainedTextKeepsWebAndDataAddresses) {
  // Mixed quotes, an upper case tag, spaces around the equals sign and an entity: markup written
  // anew from a parsed tree would hardly match, so the comparison holds only if the source text is
  // carried over.
  const std::wstring html = L"<p title='a\"b'>x &amp; y</p><IMG SRC = 'https://example.invalid/a.png'>"
                            L"<img src=\"data:,plain\"><img alt=\"no source\">";
  ZHTML_Renderer r = Sans(html);
  r.SetURL(L"/nowhere/page.html");
  EXPECT_EQ(r.GetSelfContainedHtml(), html);
}

// The layout made to measure is the one painted: the picture it read is not read again.
TEST(HtmlRenderer, MeasuringAndPaintingLayOutOnce) {
  zrtest::TempDir dir;
  zrtest::WriteFile(dir.file("p.png"), PNGBytes(Solid(10, 10, 0, 0, 1)));
  ZHTML_Renderer r = Sans(L"<img src=\"p.png\">");
  r.SetURL(LT::FromUtf8(dir.file("page.html").string()));
  EXPECT_EQ(r.get_BestSize(50).width, 12);
  // With the file gone, blue pixels can only come from what measuring read. The copy is taken
  // after measuring and painted at the same width of 50, so it has to carry the finished layout
  // along.
  std::filesystem::remove(dir.file("p.png"));
  ZHTML_Renderer copy = r;
  Page page(50, 50);
  copy.Paint(page.dc, LT::LRect(0, 0, 50, 50));
  EXPECT_EQ(page.Count(kBlue, 0, 0, 50, 50), 100);
  // Another width is laid out anew, and the picture is gone by now.
  EXPECT_EQ(r.get_BestSize(49).width, -1);
}

TEST(HtmlRenderer, PicturesComeThroughTheCache) {
  LT::LBitmapCache cache;
  const std::wstring html = L"<img src=\"" + DataPNG(Solid(8, 8, 1, 0, 0)) + L"\"><img src=\"data:,plain\">";
  // Each round has a new renderer and shares only the cache, so an unchanged size after the second
  // shows that the entries were found again.
  for (int i = 0; i < 2; ++i) {
    ZHTML_Renderer r = Sans(html);
    r.SetBitmapCache(cache);
    Page page(40, 40);
    r.Paint(page.dc, LT::LRect(0, 0, 40, 40));
    // 8 * 8 = 64 pixels from the first picture; the second address holds no picture and must not
    // disturb it.
    EXPECT_EQ(page.Count(kRed, 0, 0, 40, 40), 64);
    EXPECT_EQ(cache.size(), 2u);  // the source and its decoded copy, made once
  }
}

TEST(HtmlRenderer, RefusesTextBeyondItsBounds) {
  std::wstring deep;
  for (int i = 0; i < 5000; ++i) deep += L"<div>";
  // 400 rows, the last of 300 cells: a grid of 120000.
  std::wstring cells = L"<table>";
  for (int i = 0; i < 400; ++i) cells += L"<tr>";
  for (int i = 0; i < 300; ++i) cells += L"<td>";
  const std::wstring table = L"<table><tr><td>" + std::wstring(10000, L'x') + L"</td></tr></table>";
  // Forty nested inline blocks would take the layout days: each doubles the work inside it.
  std::wstring boxes;
  for (int i = 0; i < 40; ++i) boxes += L"<span style=\"display:inline-block\">x";
  for (const std::wstring& html : {deep, cells, boxes}) {
    // The added word would give a size by itself, so -1 here means that the whole text was
    // refused. GetProblem tells this apart from a text that is merely empty.
    ZHTML_Renderer r = Sans(html + L"text");
    EXPECT_EQ(r.get_BestSize(300), LT::LSize(-1, -1));
    EXPECT_FALSE(r.GetProblem().empty());
    Page page(50, 50);
    r.Paint(page.dc, LT::LRect(0, 0, 50, 50));
    EXPECT_EQ(page.Inked(0, 0, 50, 50), 0);
  }
  // The counterpart that must pass: 150 nested blocks and a cell with one unbroken word of 10000
  // letters, so the bounds may not be tightened below these.
  std::wstring fine;
  for (int i = 0; i < 150; ++i) fine += L"<div>";
  ZHTML_Renderer ok = Sans(fine + L"text" + table);
  EXPECT_GT(ok.get_BestSize(300).height, 0);
  EXPECT_TRUE(ok.GetProblem().empty());
}

}  // namespace
