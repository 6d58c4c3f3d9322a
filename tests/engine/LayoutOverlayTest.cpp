// The layout-debug overlay, seen as a reader sees it: in the pixels of the PDF (poppler) and
// of the picture output, and in the page script a viewer or the printer replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LT/record/LRecordScript.h"
#include "LT/text/Utf8.h"
#include "controls/ControlKinds.h"
#include "engine/GenerationSupport.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"
#include "include/zreport/PrintTargets.h"
#include "support/DefinitionBuilder.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"

namespace {

using namespace zrtest;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";

std::string Buffer(const ReportPtr& report, uint32_t type, uint32_t page) {
  void* block = nullptr;
  uint32_t size = 0;
  report->PrintToBuffer(block, size, type, page, page);
  std::string bytes = block ? std::string(static_cast<const char*>(block), size) : std::string();
  report->ReleaseBuffer(block);
  return bytes;
}

// Pixels within a few steps of the colour: the overlay's outlines and names have colours no
// report of the fixture uses.
int CountColour(const PnmImage& image, int r, int g, int b) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      if (std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12) ++n;
    }
  }
  return n;
}

PnmImage PdfPage(const ReportPtr& report, TempDir& dir, uint32_t page) {
  WriteFile(dir.file("page.pdf"), Buffer(report, fbl::zsql::kToPDF, page));
  CommandOutput("pdftoppm -r 100 -f 1 -l 1 " + ShellQuote(dir.file("page.pdf").string()) + " " +
                ShellQuote(dir.file("page").string()));
  PnmImage image;
  EXPECT_TRUE(ReadPnm(dir.file("page-1.ppm"), image));
  return image;
}

struct Counts {
  int outlines;  // control outlines and corner ticks (brown)
  int names;     // names of controls and bands (purple and dark red)
};

Counts PdfPixels(const ReportPtr& report, TempDir& dir) {
  const PnmImage image = PdfPage(report, dir, 1);
  return {CountColour(image, 119, 89, 60) + CountColour(image, 122, 64, 58),
          CountColour(image, 60, 40, 100) + CountColour(image, 103, 37, 32)};
}

TEST(LayoutOverlay, DrawnOverEveryOutputWhenAsked) {
  ZR_REQUIRE_TOOLS("pdftoppm");
  GenerationData data;
  TempDir dir;
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml"));
  const Counts plain = PdfPixels(report, dir);
  EXPECT_EQ(plain.outlines, 0);
  EXPECT_EQ(plain.names, 0);
  const std::string plainScript = Buffer(report, fbl::zsql::kToPageScript, 1);

  report->put_ShowLayout(true);
  const Counts shown = PdfPixels(report, dir);
  EXPECT_GT(shown.outlines, 500) << "outlines of the controls";
  EXPECT_GT(shown.names, 100) << "names of the controls and bands";

  // The picture output shows the same marks.
  WriteFile(dir.file("page.bmp"), Buffer(report, fbl::zsql::kToPicture_BMP, 1));
  CommandOutput("convert " + ShellQuote(dir.file("page.bmp").string()) + " " + ShellQuote(dir.file("bmp.ppm").string()));
  PnmImage picture;
  ASSERT_TRUE(ReadPnm(dir.file("bmp.ppm"), picture));
  EXPECT_GT(CountColour(picture, 119, 89, 60) + CountColour(picture, 122, 64, 58), 100);

  // On the page script the marks are tagged, so a replay of the content alone is the page
  // without them.
  LT::LRecordScript script;
  LT::ParseRecordScript(script, LT::FromUtf8(Buffer(report, fbl::zsql::kToPageScript, 1)));
  int objects = 0, kinds = 0;
  for (const LT::LRecordItem& item : script.items) {
    objects += item.code == LT::RecordCode::kObject;
    kinds += item.code == LT::RecordCode::kKind;
  }
  LT::FreeRecordScript(script);
  EXPECT_GT(objects, 5);
  EXPECT_GT(kinds, 5);
  EXPECT_GT(Buffer(report, fbl::zsql::kToPageScript, 1).size(), plainScript.size());
}

// A name from the definition stays one text line of the script: no line feed or separator
// in it starts a record of its own.
TEST(LayoutOverlay, NamesCannotAddScriptRecords) {
  GenerationData data;
  const std::wstring evil = std::wstring(L"Item\n/newpage\n/rect\n1\n2\n3\n4\n") + wchar_t(31) + L"/newpage\r\n";
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C07_Item/Properties/name", evil}}));
  report->put_ShowLayout(true);
  LT::LRecordScript script;
  LT::ParseRecordScript(script, LT::FromUtf8(Buffer(report, fbl::zsql::kToPageScript, 1)));
  int pages = 0, named = 0;
  for (const LT::LRecordItem& item : script.items) {
    pages += item.code == LT::RecordCode::kNewPage;
    if ((item.code == LT::RecordCode::kObject || item.code == LT::RecordCode::kLabel) &&
        item.text.rfind(L"Item ", 0) == 0) {
      ++named;
      EXPECT_EQ(item.text.find_first_of(L"\n\r\x1f"), std::wstring::npos);
    }
  }
  LT::FreeRecordScript(script);
  EXPECT_EQ(pages, 0);
  EXPECT_GT(named, 0);
}

// Per page: what each kind of mark drew, by the records of the page script.
struct MarkCounts {
  int bandStarts = 0;   // band names (kind 2)
  int stripes = 0;      // gradients over top margins and spaces (kind 16)
  int splits = 0;       // "SPLITTED BY: " texts (kind 512)
  int links = 0;        // anchor lines (kind 1)
  int icons = 0;        // message markers' icons (kind 256)
};

MarkCounts CountMarks(const ReportPtr& report, uint32_t page) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, LT::FromUtf8(Buffer(report, fbl::zsql::kToPageScript, page)));
  MarkCounts counts;
  int kind = 0;
  for (const LT::LRecordItem& item : script.items) {
    if (item.code == LT::RecordCode::kKind) kind = item.value;
    counts.bandStarts += kind == 2 && item.code == LT::RecordCode::kLabel;
    counts.stripes += kind == 16 && item.code == LT::RecordCode::kFillGradient;
    counts.splits += kind == 512 && item.code == LT::RecordCode::kText && item.text.rfind(L"SPLITTED BY: ", 0) == 0;
    counts.links += kind == 1 && item.code == LT::RecordCode::kLine;
    counts.icons += kind == 256 && item.code == LT::RecordCode::kImage;
  }
  LT::FreeRecordScript(script);
  return counts;
}

// Six records of which three fill a page: the fourth is tried on the first page, rolled back
// and placed on the second. The marks generation leaves follow the roll-back: the first page
// keeps a band start for each band it holds, a stripe over each top margin, and one split
// mark where the fourth did not fit; the failed attempt leaves nothing else.
TEST(LayoutOverlay, GenerationMarksFollowRollBacks) {
  GenerationData data;
  // The body runs from 16 to 352 below the report band's strip; its controls lie inside it.
  DefinitionBuilder tree;
  tree.Value(L"/api", L"4").Value(L"/PMX", L"4").Value(L"/PMY", L"4");
  tree.Control(L"C001_Sales", L"report", {{L"name", L"Sales"}, {L"position", L"0;0"}, {L"size", L"840;352"}, {L"paper", L"A4"}});
  tree.Control(L"C002_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;16"}, {L"size", L"840;16"}, {L"margin_top", L"5"}});
  tree.Control(L"C003_Item", L"field", {{L"name", L"Item"}, {L"field", L"item"}, {L"position", L"40;52"}, {L"size", L"200;20"}});
  tree.Control(L"C004_Amount", L"field", {{L"name", L"Amount"}, {L"field", L"amount"}, {L"position", L"40;92"}, {L"size", L"200;20"}});
  tree.Control(L"C005_Cramped", L"label",
               {{L"name", L"Cramped"}, {L"label", L"a text far too long for its small box"}, {L"position", L"40;322"}, {L"size", L"30;20"}});
  ReportPtr report = data.Report(L"SELECT region, item, amount FROM sales ORDER BY rowid LIMIT 6", tree.Xml());
  report->put_ShowLayout(true);
  ASSERT_EQ(report->get_PageCount(), 2u);
  std::vector<int> bodies;
  for (int page = 1; page <= 2; ++page) bodies.push_back(static_cast<int>(TextsOnPage(Layout(report), L"Item", page).size()));
  ASSERT_EQ(bodies, (std::vector<int>{3, 3}));
  for (uint32_t page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const MarkCounts marks = CountMarks(report, page);
    EXPECT_EQ(marks.bandStarts, bodies[page - 1]) << "one start per band placed";
    EXPECT_EQ(marks.stripes, bodies[page - 1]) << "one stripe per top margin";
    EXPECT_EQ(marks.splits, page == 1 ? 1 : 0) << "the column found full";
    EXPECT_GE(marks.links, bodies[page - 1]) << "the amount positioned from the item";
    EXPECT_EQ(marks.icons, bodies[page - 1]) << "each cramped text marked";
  }
}

// Marks in the page bodies, over all pages: band starts by name and split texts.
struct BodyMarks {
  int bandStarts(int32_t kind) const {
    int n = 0;
    for (const std::wstring& name : bandNames) n += name == GetControlTypeDisplayName(kind);
    return n;
  }
  std::vector<std::wstring> bandNames;
  std::vector<std::wstring> splits;
};

BodyMarks MarksInBodies(const ReportPtr& report) {
  BodyMarks counts;
  report->get_PageCount();
  for (const ZPageRef& page : Engine(report).RootGen().pages) {
    for (const ZLayoutMark& mark : page->body.layoutMarks) {
      if (mark.kind == ZLayoutMark::kBandStart) counts.bandNames.push_back(mark.text);
      if (mark.kind == ZLayoutMark::kSplit) counts.splits.push_back(mark.text);
    }
  }
  return counts;
}

int SqlCount(const GenerationData& data, const std::string& sql) {
  return std::stoi(*QuerySql(data.file(), sql).at(0).at(0));
}

// Bands tried where they did not fit are rolled back with their marks: over page heights
// that move group footers and bodies to the next page, every group footer and every body
// is marked once, as SQL counts them, and the move itself leaves a split mark. Without the
// overlay nothing is recorded.
TEST(LayoutOverlay, MarksOfRolledBackBandsVanish) {
  GenerationData data;
  const int groups = SqlCount(data, "SELECT COUNT(DISTINCT region) FROM sales");
  const int rows = SqlCount(data, "SELECT COUNT(*) FROM sales");
  int footerSplits = 0;
  // Heights at which a group footer, a group header, a header with its body and a body move.
  for (int height : {260, 300, 362, 374, 389, 448}) {
    SCOPED_TRACE(height);
    ReportPtr report =
        data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C01_Sales/Properties/^paper_height", std::to_wstring(height)}}));
    EXPECT_TRUE(MarksInBodies(report).bandNames.empty());
    report->put_ShowLayout(true);
    const BodyMarks marks = MarksInBodies(report);
    EXPECT_EQ(marks.bandStarts(kKindGroupFooter), groups);
    EXPECT_EQ(marks.bandStarts(kKindGroupHeader), groups);
    EXPECT_EQ(marks.bandStarts(kKindReportBody), rows);
    EXPECT_EQ(marks.bandStarts(kKindPageFooter), static_cast<int>(report->get_PageCount()));
    for (const std::wstring& split : marks.splits) footerSplits += split.find(L"GF") != std::wstring::npos;
  }
  EXPECT_GT(footerSplits, 0) << "no page height moved a group footer";
}

// The band names the overlay writes at band starts on a page, by the records of its page script.
std::vector<std::wstring> BandStartLabels(const ReportPtr& report, uint32_t page) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, LT::FromUtf8(Buffer(report, fbl::zsql::kToPageScript, page)));
  std::vector<std::wstring> names;
  int kind = 0;
  for (const LT::LRecordItem& item : script.items) {
    if (item.code == LT::RecordCode::kKind) kind = item.value;
    if (kind == 2 && item.code == LT::RecordCode::kLabel) names.push_back(item.text);
  }
  LT::FreeRecordScript(script);
  return names;
}

// The page header and footer are taken off the page the report footer lands on, and the
// bands below the header move up: their marks go and move with them. Each body's band start
// lies the same distance above its item on both pages.
TEST(LayoutOverlay, MarksOfBandsTakenOffThePageGo) {
  GenerationData data;
  ReportPtr report = data.Report(L"SELECT item FROM sales",
                                 Fixture("page_bands.xml", {{L"/Controls/C04_PH/Properties/print_on_footer_pages", L"0"},
                                                            {L"/Controls/C10_PF/Properties/print_on_footer_pages", L"0"}}));
  report->put_ShowLayout(true);
  ASSERT_EQ(report->get_PageCount(), 2u);
  const std::vector<Placed> layout = Layout(report);
  const std::wstring header = GetControlTypeDisplayName(kKindPageHeader);
  const std::wstring footer = GetControlTypeDisplayName(kKindPageFooter);
  for (uint32_t page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const std::vector<std::wstring> labels = BandStartLabels(report, page);
    const bool bands = !TextsOnPage(layout, L"Title", page).empty();
    EXPECT_EQ(bands, page == 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), header), bands ? 1 : 0);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), footer), bands ? 1 : 0);
  }
  std::vector<int> itemYs[2], markYs[2];
  for (const Placed& line : layout) {
    if (line.name == L"Item") itemYs[line.page - 1].push_back(line.y);
  }
  const auto& pages = Engine(report).RootGen().pages;
  for (size_t page = 0; page < 2; ++page) {
    for (const ZLayoutMark& mark : pages[page]->body.layoutMarks) {
      if (mark.kind == ZLayoutMark::kBandStart && mark.text == GetControlTypeDisplayName(kKindReportBody)) {
        markYs[page].push_back(mark.from.y);
      }
    }
  }
  std::set<int> distances;
  for (size_t page = 0; page < 2; ++page) {
    ASSERT_EQ(itemYs[page].size(), markYs[page].size()) << page;
    for (size_t i = 0; i < itemYs[page].size(); ++i) distances.insert(itemYs[page][i] - markYs[page][i]);
  }
  EXPECT_EQ(distances.size(), 1u) << "band starts off their bands";
}

// Pixels of the generation's marks on the PDF page: the green stripe over a band's top
// margin, the red split mark where the page ran out, and the yellow marker of a control
// whose text did not fit its box.
TEST(LayoutOverlay, GenerationMarksOnThePage) {
  ZR_REQUIRE_TOOLS("pdftoppm");
  GenerationData data;
  TempDir dir;
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C04_GH/Properties/margin_top", L"5"},
                                                                       {L"/Controls/C07_Item/Properties/size", L"6;6"}}));
  auto count = [&] {
    const PnmImage image = PdfPage(report, dir, 1);
    struct {
      int green = 0, red = 0, yellow = 0;
    } n;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p = image.At(x, y);
        n.green += p[1] > p[0] + 30 && p[1] > p[2] + 30;
        n.red += p[0] > 200 && p[1] < 60 && p[2] < 60;
        n.yellow += p[0] > 220 && p[1] > 180 && p[1] < 235 && p[2] < 60;
      }
    }
    return n;
  };
  const auto plain = count();
  EXPECT_EQ(plain.green + plain.red + plain.yellow, 0);
  report->put_ShowLayout(true);
  const auto shown = count();
  EXPECT_GT(shown.green, 100) << "top margin stripes";
  EXPECT_GT(shown.red, 20) << "split mark";
  EXPECT_GT(shown.yellow, 20) << "message markers";
}

}  // namespace
