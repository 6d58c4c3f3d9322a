// The example report rendered by the zreport program, checked with tools of others: qpdf,
// poppler and headless Chromium.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Chromium.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "PictureCompare.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/ExternalTools.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

const std::string kQuery = "SELECT region, item, amount FROM sales";

std::filesystem::path Example(const std::string& name) { return std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / name; }

// Each test gets its own temporary directory with a database made fresh from the example's SQL, so
// the files one test writes cannot meet another's.
class ExampleOutput : public ::testing::Test {
 protected:
  void SetUp() override { MakeDatabase(Example("sales.sql"), dir.file("sales.db")); }

  // Output and database names are relative, while RunHost is given the directory they belong to;
  // the default definition is under the source root. Extra arguments follow the fixed ones.
  HostRun Render(const std::string& output, std::vector<std::string> extra = {},
                 const std::string& definition = Example("sales.xml").string()) {
    std::vector<std::string> args = {"render", definition, "--data", "sqlite://sales.db", "--query", kQuery, "-o", output};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }
  std::string Path(const std::string& name) const { return dir.file(name).string(); }
  // The records as the database has them: item to amount, and the sums by region.
  std::map<std::string, std::string> Amounts() {
    std::map<std::string, std::string> amounts;
    auto cursor = Select(*fbl::zsql::Create_DataSource_zSQLite_local(dir.file("sales.db").wstring()),
                         L"SELECT item, amount FROM sales");
    const std::vector<std::wstring> items = Column(*cursor, L"item");
    const std::vector<std::wstring> values = Column(*cursor, L"amount");
    // Both columns are read in full and paired by index. An item that occurs twice would keep just
    // its last amount, so the check by item needs distinct names.
    for (size_t i = 0; i < items.size(); ++i) amounts[LT::ToUtf8String(items[i])] = LT::ToUtf8String(values[i]);
    return amounts;
  }
  // The query must name its sum total, the column read here, and its row order is the order of the
  // result.
  std::vector<std::string> Sums(const std::wstring& query) {
    auto cursor = Select(*fbl::zsql::Create_DataSource_zSQLite_local(dir.file("sales.db").wstring()), query);
    std::vector<std::string> sums;
    for (const std::wstring& sum : Column(*cursor, L"total")) sums.push_back(LT::ToUtf8String(sum));
    return sums;
  }

  TempDir dir;
};

// The numbers that follow a label in pdftotext's layout text, in order.
std::vector<std::string> NumbersAfter(const std::string& text, const std::string& label) {
  std::vector<std::string> numbers;
  for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    const size_t start = text.find_first_not_of(' ', at + label.size());
    // Takes the run of digits after the blanks: a label followed by 1200 gives 1200, while a sign,
    // point or separator would end the number. A label followed by other text gives an empty
    // string.
    const size_t end = text.find_first_not_of("0123456789", start);
    numbers.push_back(text.substr(start, end - start));
  }
  return numbers;
}

TEST_F(ExampleOutput, PdfHoldsEveryRecordAndTheTotals) {
  ZR_REQUIRE_TOOLS("qpdf", "pdfinfo", "pdftotext");
  const HostRun run = Render("sales.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  // Searching backwards from position 0 can match only there, so 0 means that the output begins
  // with this text.
  EXPECT_EQ(run.out.rfind("sales.pdf: pdf, pages 1-2 of 2, ", 0), 0u) << run.out;
  EXPECT_EQ(RunCommand("qpdf --check " + ShellQuote(Path("sales.pdf")) + " >/dev/null"), 0);
  const std::string info = CommandOutput("pdfinfo " + ShellQuote(Path("sales.pdf")));
  EXPECT_EQ(ReportField(info, "Pages:"), "2");
  // 210 x 297 mm in whole points, as the engine sizes pages: A4 to pdfinfo.
  EXPECT_EQ(ReportField(info, "Page size:"), "595 x 841 pts (A4)");

  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(Path("sales.pdf")) + " -");
  for (const auto& [item, amount] : Amounts()) {
    SCOPED_TRACE(item);
    // The blank after the item keeps it from matching a longer name that starts the same way. A
    // list of one amount also demands that the record is printed exactly once.
    EXPECT_EQ(NumbersAfter(text, item + " "), std::vector<std::string>{amount});
  }
  // The subtotals are compared in order, so the groups must come out sorted by region, as the
  // query sorts them.
  EXPECT_EQ(NumbersAfter(text, "Subtotal"),
            Sums(L"SELECT sum(amount) AS total FROM sales GROUP BY region ORDER BY region"));
  EXPECT_EQ(NumbersAfter(text, "Grand total"), Sums(L"SELECT sum(amount) AS total FROM sales"));
  EXPECT_NE(text.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos);
}

TEST_F(ExampleOutput, PdfCarriesTheQueryAsXmpMetadata) {
  ZR_REQUIRE_TOOLS("pdfinfo");
  std::string definition = ReadFile(Example("sales.xml"));
  const std::string band = "<name value=\"Sales\"/>";
  // The text is put back with the new property after it. It must be in the example as written
  // here: were it not found, replace would throw.
  definition.replace(definition.find(band), band.size(), band + "<xmp_data value=\"1\"/>");
  WriteFile(dir.file("xmp.xml"), definition);
  ASSERT_EQ(Render("xmp.pdf", {}, Path("xmp.xml")).status, 0);
  const std::string meta = CommandOutput("pdfinfo -meta " + ShellQuote(Path("xmp.pdf")));
  EXPECT_NE(meta.find("<?xpacket begin="), std::string::npos) << meta;
  EXPECT_NE(meta.find("<data:query>"), std::string::npos) << meta;
  // The query can be sought as it stands because it holds no character that XML escapes.
  EXPECT_NE(meta.find(kQuery), std::string::npos) << meta;
}

TEST_F(ExampleOutput, PagesAndLog) {
  ZR_REQUIRE_TOOLS("pdfinfo");
  // 2- leaves the end open, so of two pages just the second is written.
  const HostRun second = Render("second.pdf", {"--pages", "2-", "--log"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReportField(CommandOutput("pdfinfo " + ShellQuote(Path("second.pdf"))), "Pages:"), "1");
  EXPECT_NE(second.err.find("Print to PDF"), std::string::npos) << second.err;
  const HostRun beyond = Render("beyond.pdf", {"--pages", "3"});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("page 3 is not in the report, which has 2 pages"), std::string::npos) << beyond.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("beyond.pdf")));
}

TEST_F(ExampleOutput, EveryFormatWritesItsKindOfFile) {
  struct Case {
    const char* file;
    std::vector<std::string> extra;
    std::string begins;
  };
  // The starts are the formats' signatures, such as FF D8 FF for JPEG and II* for a little-endian
  // TIFF. The extension selects the format save for the script, which is named by --format; its
  // empty start matches anything, and its content is checked after the loop.
  const std::vector<Case> cases = {
      {"s.ps", {}, "%!PS-Adobe-3.0"},         {"s.svg", {}, "<?xml"},
      {"s.html", {}, "<!doctype html>"},      {"s.png", {"--pages", "2"}, "\x89PNG"},
      {"s.jpg", {}, "\xFF\xD8\xFF"},          {"s.tif", {}, "II*"},
      {"s.bmp", {}, "BM"},                    {"s.zps", {"--format", "script"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const HostRun run = Render(c.file, c.extra);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(dir.file(c.file));
    EXPECT_EQ(bytes.compare(0, c.begins.size(), c.begins), 0);
    EXPECT_NE(run.out.find(std::to_string(bytes.size()) + " bytes"), std::string::npos) << run.out;
  }
  EXPECT_NE(ReadFile(dir.file("s.html")).find("Grand total"), std::string::npos);
  // The page script of both pages, and the TIFF as ImageMagick reads it.
  EXPECT_NE(ReadFile(dir.file("s.zps")).find("/newpage\n"), std::string::npos);
  // Asked for this late so that the checks above need no ImageMagick.
  ZR_REQUIRE_TOOLS("identify");
  // identify prints the format once per picture, so this exact text also means that the TIFF holds
  // a single one.
  EXPECT_EQ(CommandOutput("identify -format '%w %h' " + ShellQuote(Path("s.tif"))), "840 1188");
}

// Our PNG of page 1 beside poppler's raster of our PDF page and Chromium's of our SVG: the
// same page within the difference of their rasterisers' text edges.
TEST_F(ExampleOutput, PngMatchesPopplerAndChromium) {
  ZR_REQUIRE_TOOLS("pdftoppm");
  for (const char* file : {"ours.png", "ours2.png", "page.pdf", "page.svg"}) {
    const bool second = std::string(file) == "ours2.png";
    ASSERT_EQ(Render(file, second ? std::vector<std::string>{"--pages", "2"} : std::vector<std::string>{}).status, 0);
  }
  // Both axes are scaled to 840 by 1188 so that the raster can be set beside our picture block by
  // block. pdftoppm adds the page number to the given name, hence poppler-1.png.
  ASSERT_EQ(RunCommand("pdftoppm -png -f 1 -l 1 -scale-to-x 840 -scale-to-y 1188 " + ShellQuote(Path("page.pdf")) +
                       " " + ShellQuote(Path("poppler"))),
            0);
  const PictureDistance poppler = ComparePng(dir.file("ours.png"), dir.file("poppler-1.png"));
  ASSERT_TRUE(poppler.comparable);
  EXPECT_LT(poppler.meanBlock, 1.5);
  EXPECT_LT(poppler.worstBlock, 80.0);  // a thin rule half a pixel away: the PDF page is in whole points
  EXPECT_EQ(poppler.farBlocks, 0.0);
  // The measure tells pages apart: page 2 is far from page 1.
  const PictureDistance other = ComparePng(dir.file("ours2.png"), dir.file("poppler-1.png"));
  // The lower bounds guard the limits above: page 2 must exceed each of them, or a measure that
  // finds all pages alike would pass.
  EXPECT_GT(other.meanBlock, 3.0);
  EXPECT_GT(other.worstBlock, 150.0);
  EXPECT_GT(other.farBlocks, 0.005);

  ZR_REQUIRE_TOOLS("chromium");
  // The SVG's drawing is 840 by 1188 units; shown at that many CSS pixels it matches our picture.
  WriteFile(dir.file("page.html"), "<!DOCTYPE html><html><body style=\"margin:0\"><img src=\"page.svg\" width=\"840\" "
                                   "height=\"1188\" style=\"display:block\"></body></html>");
  // The window has the size of the picture, so the screenshot covers the image and nothing else.
  const std::string chromium = HeadlessChromium(dir.file("profile")) + " --window-size=840,1188 --screenshot=" +
                               ShellQuote(Path("chromium.png")) + " " + ShellQuote("file://" + Path("page.html")) +
                               " >/dev/null 2>&1";
  ASSERT_EQ(RunCommand(chromium), 0);
  const PictureDistance browser = ComparePng(dir.file("ours.png"), dir.file("chromium.png"));
  ASSERT_TRUE(browser.comparable);
  EXPECT_LT(browser.meanBlock, 1.5);
  EXPECT_LT(browser.worstBlock, 80.0);
  EXPECT_EQ(browser.farBlocks, 0.0);
}

}  // namespace
}  // namespace zrtest
