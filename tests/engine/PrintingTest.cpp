// Printing to memory and to disk through the report interface, over generated pages.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "engine/GenerationSupport.h"
#include "include/zreport/PrintTargets.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/PictureConversion.h"
#include "support/ExternalTools.h"

namespace {

using namespace zrtest;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
constexpr wchar_t kBand[] = L"/Controls/C01_Sales/Properties/";

// Four pages, one region each; the print scripts note every run in table "printed".
std::wstring FourPages(std::vector<std::pair<std::wstring, std::wstring>> changes = {}) {
  changes.insert(changes.end(), {{L"/Controls/C10b_Break/Type", L"break"},
                                 {L"/Controls/C10b_Break/Properties/name", L"Break"},
                                 {L"/Controls/C10b_Break/Properties/position", L"40;224"},
                                 {L"/Controls/C10b_Break/Properties/size", L"760;2"},
                                 {std::wstring(kBand) + L"pre_print", L"INSERT INTO printed VALUES ('pre')"},
                                 {std::wstring(kBand) + L"post_print", L"INSERT INTO printed VALUES ('post')"}});
  return Fixture("grouped_sales.xml", changes);
}

// What PrintToBuffer handed out, given back at once.
struct Block {
  bool null = true;
  std::string bytes;
};

Block Print(const ReportPtr& report, uint32_t type, uint32_t start, uint32_t end) {
  void* block = nullptr;
  uint32_t size = 0;
  report->PrintToBuffer(block, size, type, start, end);
  Block out;
  out.null = block == nullptr;
  if (block) out.bytes.assign(static_cast<const char*>(block), size);
  report->ReleaseBuffer(block);
  report->ReleaseBuffer(block);  // a second time: not in the table any more, ignored
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Printing : public testing::Test {
 protected:
  void SetUp() override { Select(*data.source, L"CREATE TABLE printed (what TEXT)"); }

  std::vector<std::wstring> PrintScripts() {
    return Column(*Select(*data.source, L"SELECT what FROM printed"), L"what");
  }

  GenerationData data;
  TempDir dir;
};

TEST_F(Printing, BufferByTarget) {
  ReportPtr report = data.Report(kSales, FourPages());
  ASSERT_EQ(report->get_PageCount(), 4u);
  struct Case {
    uint32_t type, start, end;
    bool null;
    const char* begins;  // the first bytes, when there is a block
  };
  const Case cases[] = {
      {5, 1, 1, true, ""},                                       // no such target
      {fbl::zsql::kToPicture_GIF, 1, 1, true, ""},                // no GIF encoder
      {fbl::zsql::kToPageScript, 9, 9, false, ""},                // no such page: one 0 byte
      {fbl::zsql::kToPDF, 2, 0, false, "%PDF-"},
      {fbl::zsql::kToPostscript, 1, 1, false, "%!PS-Adobe"},
      {fbl::zsql::kToSVG, 1, 1, false, "<?xml"},
      {fbl::zsql::kToSVG, 9, 9, true, ""},                        // no such page: nothing
      {fbl::zsql::kToHTML, 1, 1, false, ""},
      {fbl::zsql::kToPicture_PNG, 1, 1, false, "\x89PNG"},
      {fbl::zsql::kToPicture_JPG, 1, 1, false, "\xFF\xD8\xFF"},
      {fbl::zsql::kToPicture_TIFF, 1, 1, false, "II*"},
      {fbl::zsql::kToPicture_BMP, 1, 1, false, "BM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.start));
    const Block block = Print(report, c.type, c.start, c.end);
    EXPECT_EQ(block.null, c.null);
    EXPECT_EQ(block.bytes.compare(0, std::strlen(c.begins), c.begins), 0);
  }
  // Texts end in one 0 byte, which the size counts.
  EXPECT_EQ(Print(report, fbl::zsql::kToPageScript, 9, 9).bytes, std::string(1, '\0'));
  const std::string html = Print(report, fbl::zsql::kToHTML, 2, 0).bytes;
  EXPECT_EQ(html.back(), '\0');
  EXPECT_EQ(Count(html, ">North<") + Count(html, ">South<") + Count(html, ">West<"), 3u);
  EXPECT_EQ(Count(html, ">East<"), 0u);
  // Every print ran both scripts, the no-target one too.
  EXPECT_EQ(PrintScripts().size(), 2 * std::size(cases) + 4);
}

TEST_F(Printing, PictureOfAPageOutsideTheReportThrowsWithoutThePostPrintScript) {
  ReportPtr report = data.Report(kSales, FourPages());
  ASSERT_EQ(report->get_PageCount(), 4u);
  report->put_LogEnabled(true);
  void* block = &block;
  uint32_t size = 5;
  try {
    report->PrintToBuffer(block, size, fbl::zsql::kToPicture_PNG, 5, 0);
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611586u);
  }
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(PrintScripts(), (std::vector<std::wstring>{L"pre"}));
  EXPECT_NE(report->TakeLogs().wstr().find(L"Invalid page index - 5"), std::wstring::npos);

  // The file that was there before stays as it was.
  WriteFile(dir.file("page.png"), "before");
  EXPECT_THROW(report->PrintToDisk(fbl::CreateDiskLocation(dir.file("page.png").c_str()), fbl::zsql::kToPicture_PNG,
                                   7, 0),
               fbl::xReportError);
  EXPECT_EQ(ReadFile(dir.file("page.png")), "before");
}

// Windows hands out a bitmap handle; here it is a whole BMP file in one block of the caller's.
TEST_F(Printing, BitmapOfAPageIsABmpFile) {
  ReportPtr report = data.Report(kSales, FourPages());
  void* bitmap = report->PrintToBitmap(2);
  ASSERT_NE(bitmap, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(bitmap);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "BM");
  EXPECT_EQ(bytes[18] | bytes[19] << 8, 840);  // the page's width at zoom 100
  fbl::ReleasePaintlibBuffer(bitmap);
  EXPECT_THROW(report->PrintToBitmap(9), fbl::xReportError);
  EXPECT_EQ(PrintScripts(), (std::vector<std::wstring>{L"pre", L"post", L"pre"}));
}

TEST_F(Printing, BlocksStillHandedOutGoWithTheReport) {
  ReportPtr report = data.Report(kSales, FourPages());
  for (uint32_t type : {fbl::zsql::kToPDF, fbl::zsql::kToPicture_TIFF, fbl::zsql::kToPicture_JPG}) {
    void* block = nullptr;
    uint32_t size = 0;
    report->PrintToBuffer(block, size, type, 1, 1);
    EXPECT_NE(block, nullptr);
  }
  report = nullptr;  // the leak checker of the sanitizer build sees any block left
}

TEST_F(Printing, DiskByTarget) {
  ReportPtr report = data.Report(kSales, FourPages());
  const auto print = [&](const char* name, uint32_t type, uint32_t start, uint32_t end) {
    const std::filesystem::path path = dir.file(name);
    report->PrintToDisk(fbl::CreateDiskLocation(path.c_str()), type, start, end);
    return std::filesystem::exists(path) ? ReadFile(path) : std::string("(none)");
  };
  // Page scripts: pages start to end joined by "/newpage\n"; an end of 0 is the start page
  // alone. Files end at their last character: the 0 byte of memory blocks stays out.
  const std::string one = Print(report, fbl::zsql::kToPageScript, 1, 1).bytes;
  const std::string two = Print(report, fbl::zsql::kToPageScript, 2, 2).bytes;
  const std::string three = Print(report, fbl::zsql::kToPageScript, 3, 3).bytes;
  const auto text = [](const std::string& s) { return s.substr(0, s.size() - 1); };
  EXPECT_EQ(print("a.zps", fbl::zsql::kToPageScript, 1, 3),
            text(one) + "/newpage\n" + text(two) + "/newpage\n" + text(three));
  EXPECT_EQ(print("b.zps", fbl::zsql::kToPageScript, 2, 0), text(two));
  EXPECT_EQ(print("c.zps", fbl::zsql::kToPageScript, 9, 0), "(none)");  // an empty text makes no file
  // HTML runs to the last page whatever the end says.
  const std::string html = print("d.html", fbl::zsql::kToHTML, 1, 1);
  EXPECT_EQ(Count(html, ">East<") + Count(html, ">North<") + Count(html, ">South<") + Count(html, ">West<"), 4u);
  EXPECT_EQ(html.find('\0'), std::string::npos);
  EXPECT_EQ(html.back(), '\n');
  EXPECT_EQ(print("e.svg", fbl::zsql::kToSVG, 9, 0), "");  // an empty SVG still makes its file
  EXPECT_EQ(print("f.pdf", fbl::zsql::kToPDF, 1, 0).substr(0, 5), "%PDF-");
  EXPECT_EQ(print("g.bmp", fbl::zsql::kToPicture_BMP, 4, 0).substr(0, 2), "BM");
  report->TakeLogs();
  EXPECT_EQ(print("h.gif", fbl::zsql::kToPicture_GIF, 1, 0), "(none)");
  EXPECT_NE(report->TakeLogs().wstr().find(L"GIF pictures are never written"), std::wstring::npos);
  EXPECT_EQ(print("i.x", 77, 1, 0), "(none)");
  EXPECT_NE(report->TakeLogs().wstr().find(L"Unknown output type 77"), std::wstring::npos);
  // A folder that does not exist gets nothing, and nothing is raised, but the log says so.
  EXPECT_NO_THROW(report->PrintToDisk(fbl::CreateDiskLocation(dir.file("none/x.pdf").c_str()), fbl::zsql::kToPDF, 1,
                                      0));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
  EXPECT_NE(report->TakeLogs().wstr().find(L"Unable to open the file \"" + dir.file("none/x.pdf").wstring() +
                                           L"\": No such file or directory"),
            std::wstring::npos);
  EXPECT_NO_THROW(report->PrintToDisk(nullptr, fbl::zsql::kToPDF, 1, 0));
}

// Pages the report does not have give an empty output, or a document of one blank page where
// the format needs a page: the log says that nothing was drawn.
TEST_F(Printing, PagesOutsideTheReportAreLogged) {
  ReportPtr report = data.Report(kSales, FourPages());
  ASSERT_EQ(report->get_PageCount(), 4u);
  report->TakeLogs();
  struct Case {
    uint32_t type, start, end;
  };
  const Case cases[] = {{fbl::zsql::kToPDF, 9, 0},  {fbl::zsql::kToPostscript, 5, 9}, {fbl::zsql::kToHTML, 7, 0},
                        {fbl::zsql::kToSVG, 9, 9},  {fbl::zsql::kToPageScript, 9, 0}, {fbl::zsql::kToPDF, 4, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.start) + "-" + std::to_string(c.end));
    Print(report, c.type, c.start, c.end);
    const bool outside = c.start > 4;
    const std::wstring expected = L"!Page " + std::to_wstring(c.start) + L" is not in the report, which has 4 pages";
    EXPECT_EQ(report->TakeLogs().wstr().find(expected) != std::wstring::npos, outside);
  }
  report->PrintToDisk(fbl::CreateDiskLocation(dir.file("none.pdf").c_str()), fbl::zsql::kToPDF, 6, 0);
  EXPECT_NE(report->TakeLogs().wstr().find(L"Page 6 is not in the report"), std::wstring::npos);
  // Pages that are there, asked for the wrong way round, are no range.
  Print(report, fbl::zsql::kToPostscript, 3, 2);
  EXPECT_NE(report->TakeLogs().wstr().find(L"!Pages 3 to 2 end before they start: nothing is drawn"), std::wstring::npos);
}

// A file the system lets grow only so far: the part written goes again, and the log says why.
TEST_F(Printing, AFileThatCannotBeWrittenCompletelyIsRemoved) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml"));  // no print scripts to write
  ASSERT_EQ(report->get_PageCount(), 2u);
  report->TakeLogs();
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  report->PrintToDisk(fbl::CreateDiskLocation(dir.file("cut.pdf").c_str()), fbl::zsql::kToPDF, 1, 0);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(std::filesystem::exists(dir.file("cut.pdf")));
  // With the system's reason, which the caller has no other way to learn.
  EXPECT_NE(report->TakeLogs().wstr().find(L"Unable to write the file \"" + dir.file("cut.pdf").wstring() +
                                           L"\": File too large"),
            std::wstring::npos);
}

// A page larger than a picture holds (32767 pixels a side) gives no picture, and says so.
TEST_F(Printing, APageTooLargeForAPictureIsLogged) {
  ReportPtr report = data.Report(kSales, FourPages());
  report->put_PaperSize(210, 10000);  // 40000 pixels high at 4 a millimetre
  report->TakeLogs();
  EXPECT_TRUE(Print(report, fbl::zsql::kToPicture_PNG, 1, 1).null);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_NE(log.find(L"Page 1 of 840 x 40000 pixels cannot be made a picture"), std::wstring::npos)
      << LT::ToUtf8String(log);
}

// The one endless page of a long report without pagination, past the 2^23 points cairo holds,
// stopped the process in cairo; it is cut there, and the log says so.
TEST_F(Printing, AnEndlessPageBeyondWhatPdfHoldsIsCut) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{std::wstring(kBand) + L"ignore_pagination", L"1"},
                                                                       {L"/Controls/C09_GF/Properties/position", L"0;12000180"},
                                                                       {L"/Controls/C10_Subtotal/Properties/position", L"360;12000200"},
                                                                       {L"/Controls/C11_PF/Properties/position", L"0;12000240"},
                                                                       {L"/Controls/C12_PageNo/Properties/position", L"40;12000260"}}));
  ASSERT_EQ(report->get_PageCount(), 1u);
  report->TakeLogs();
  for (const auto& [type, start] : {std::pair{fbl::zsql::kToPDF, "%PDF-"}, std::pair{fbl::zsql::kToPostscript, "%!PS"}}) {
    EXPECT_EQ(Print(report, type, 1, 1).bytes.substr(0, std::strlen(start)), start);
    EXPECT_NE(report->TakeLogs().wstr().find(L"Page 1 is larger than a PDF or PostScript page can be"), std::wstring::npos);
  }
}

TEST_F(Printing, PdfPagesAndSize) {
  ZR_REQUIRE_TOOLS("pdfinfo");
  ReportPtr report = data.Report(kSales, FourPages());
  struct Case {
    uint32_t start, end;
    const char* pages;
  };
  for (const Case& c : {Case{2, 0, "3"}, Case{1, 0, "4"}, Case{3, 9, "2"}, Case{4, 4, "1"}}) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
    WriteFile(dir.file("r.pdf"), Print(report, fbl::zsql::kToPDF, c.start, c.end).bytes);
    const std::string info = CommandOutput("pdfinfo " + ShellQuote(dir.file("r.pdf").string()));
    EXPECT_EQ(ReportField(info, "Pages:"), c.pages);
    EXPECT_EQ(ReportField(info, "Page size:"), "595 x 841 pts (A4)");  // whole millimetres in points, truncated
  }
  const std::string text = CommandOutput("pdftotext -f 2 -l 2 " + ShellQuote(dir.file("r.pdf").string()) + " -");
  EXPECT_EQ(text.find("East"), std::string::npos);
}

// The picture at the preview zoom, on white; the SVG drawing at the zoom on paper of the page's
// size; HTML alike at any zoom.
TEST_F(Printing, ZoomSizesPicturesAndSvg) {
  ReportPtr report = data.Report(kSales, FourPages());
  report->put_PreviewZoom(50);
  const std::string png = Print(report, fbl::zsql::kToPicture_PNG, 1, 0).bytes;
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } reader{&png};
  cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  EXPECT_EQ(cairo_image_surface_get_width(picture), 420);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 594);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture)) & 0xFFFFFF, 0xFFFFFFu);
  cairo_surface_destroy(picture);

  const std::string svg = Print(report, fbl::zsql::kToSVG, 1, 0).bytes;
  // Drawn at the zoom, on a page of the paper's size.
  EXPECT_NE(svg.find("width=\"210mm\" height=\"297mm\" viewBox=\"0 0 420 594\""), std::string::npos)
      << svg.substr(0, 300);
  // HTML places everything in device units, whatever the zoom.
  const std::string atHalf = Print(report, fbl::zsql::kToHTML, 1, 1).bytes;
  report->put_PreviewZoom(100);
  EXPECT_EQ(Print(report, fbl::zsql::kToHTML, 1, 1).bytes, atHalf);
}

// A TIFF carries its resolution (baseline TIFF requires it): ImageMagick measures the page of
// the picture as the paper, at every zoom.
TEST_F(Printing, TiffMeasuresThePaper) {
  ZR_REQUIRE_TOOLS("identify");
  ReportPtr report = data.Report(kSales, FourPages());
  for (const int zoom : {100, 50}) {
    report->put_PreviewZoom(zoom);
    WriteFile(dir.file("page.tif"), Print(report, fbl::zsql::kToPicture_TIFF, 1, 0).bytes);
    const std::string measured = CommandOutput("identify -units PixelsPerInch -format '%w %h %x %y %[units]' " +
                                               ShellQuote(dir.file("page.tif").string()));
    std::istringstream fields(measured);
    double width = 0, height = 0, across = 0, down = 0;
    std::string units;
    fields >> width >> height >> across >> down >> units;
    EXPECT_EQ(units, "PixelsPerInch") << measured;
    ASSERT_GT(across, 0) << measured;
    ASSERT_GT(down, 0) << measured;
    EXPECT_NEAR(width / across * 25.4, 210.0, 0.5) << zoom << ": " << measured;
    EXPECT_NEAR(height / down * 25.4, 297.0, 0.5) << zoom << ": " << measured;
  }
}

TEST_F(Printing, HtmlHeadAndPageGap) {
  const auto html = [&](std::vector<std::pair<std::wstring, std::wstring>> band) {
    ReportPtr report = data.Report(kSales, FourPages(std::move(band)));
    return Print(report, fbl::zsql::kToHTML, 1, 0).bytes;
  };
  EXPECT_EQ(html({}).find("<head>"), std::string::npos);
  EXPECT_NE(html({{std::wstring(kBand) + L"page_header", L"<title>Sales</title>"}}).find(
                "<head>\n<title>Sales</title>\n</head>\n"),
            std::string::npos);
  EXPECT_NE(html({{std::wstring(kBand) + L"page_space", L"0"}}), html({}));
}

// The targets of the anchors in an HTML document, in its order. A text control has two per
// record, around its frame and around its text.
std::vector<std::string> Hrefs(const std::string& html) {
  std::vector<std::string> hrefs;
  const std::string open = "<a href=\"";
  for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    const size_t from = at + open.size();
    hrefs.push_back(html.substr(from, html.find('"', from) - from));
  }
  return hrefs;
}

// A link is expanded with each record, as the text is, not once when the pages are drawn.
TEST_F(Printing, HtmlLinksCarryTheirOwnRecordsValues) {
  ReportPtr report =
      data.Report(kSales, FourPages({{L"/Controls/C07_Item/Properties/link", L"item.html?name=$F(item)"}}));
  std::vector<std::string> hrefs = Hrefs(Print(report, fbl::zsql::kToHTML, 1, 0).bytes);
  std::vector<std::string> expected;
  for (const std::wstring& item : Column(*Select(*data.source, L"SELECT item FROM sales"), L"item")) {
    expected.insert(expected.end(), 2, "item.html?name=" + LT::ToUtf8String(item));
  }
  std::sort(hrefs.begin(), hrefs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(hrefs, expected);
}

// Links from data keep only schemes that cannot run anything; the others are dropped and
// the report log says so once.
TEST_F(Printing, HtmlLinksFromDataKeepOnlySafeSchemes) {
  const std::vector<std::pair<std::string, bool>> links = {
      {"https://example.org/a", true}, {"HTTP://example.org/b", true}, {"mailto:sales@example.org", true},
      {"report/c.html", true},         {"#top", true},                 {"?page=2", true},
      {"//example.org/d", true},       {"javascript:alert(1)", false}, {" JavaScript:alert(2)", false},
      {"java\tscript:alert(3)", false}, {"vbscript:msgbox(4)", false},  {"data:text/html,<b>5</b>", false},
      {"DATA:image/svg+xml,6", false},
  };
  Select(*data.source, L"CREATE TABLE links (region TEXT, item TEXT, amount INTEGER, url TEXT)");
  std::vector<std::string> safe;
  for (const auto& [url, ok] : links) {
    Select(*data.source, L"INSERT INTO links VALUES ('North', 'x', 1, '" + LT::FromUtf8(url) + L"')");
    if (ok) safe.insert(safe.end(), 2, url);
  }
  ReportPtr report = data.Report(L"SELECT region, item, amount, url FROM links",
                                 FourPages({{L"/Controls/C07_Item/Properties/link", L"$F(url)"}}));
  std::vector<std::string> hrefs = Hrefs(Print(report, fbl::zsql::kToHTML, 1, 0).bytes);
  std::sort(hrefs.begin(), hrefs.end());
  std::sort(safe.begin(), safe.end());
  EXPECT_EQ(hrefs, safe);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_EQ(Count(LT::ToUtf8String(log), "dropped: links from data may only be"), 1u) << LT::ToUtf8String(log);
  // A link the definition itself gives is the author's: kept whatever its scheme.
  ReportPtr designed = data.Report(kSales, FourPages({{L"/Controls/C07_Item/Properties/link", L"javascript:void(0)"}}));
  EXPECT_EQ(Hrefs(Print(designed, fbl::zsql::kToHTML, 1, 0).bytes).size(),
            2 * Column(*Select(*data.source, L"SELECT item FROM sales"), L"item").size());
}

}  // namespace
