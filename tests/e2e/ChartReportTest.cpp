// Sales by region with a bar chart and a pie chart per region, each from a query using the
// group's region. The scripts are checked against golden texts and run through gnuplot with
// an empty error stream; the zreport program's pages are measured in every format: bar heights
// and pie slice angles against what SQL says of the same rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Chromium.h"
#include "E2eReport.h"
#include "HostProgram.h"
#include "PdfWords.h"
#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"
#include "LT/text/XmlEscape.h"
#include "LT/tree/LContainer.h"
#include "controls/ChartData.h"
#include "controls/ControlTestSupport.h"
#include "include/zreport/DataSourceFactories.h"
#include "render/chart/ChartRenderer.h"
#include "support/ExternalTools.h"
#include "support/MemoryCursor.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

struct Region {
  std::wstring name;
  std::vector<std::pair<std::wstring, double>> items;  // item → amount, by item
  double total = 0;
};

std::vector<Region> RegionsBySql(fbl::zsql::I_DataSource& source) {
  auto cursor = Select(source, L"SELECT region, item, amount FROM sales ORDER BY region, item");
  std::vector<Region> regions;
  for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
    const std::wstring region = cursor->get_ColumnValueString(0);
    if (regions.empty() || regions.back().name != region) regions.push_back({region, {}, 0});
    regions.back().items.push_back({cursor->get_ColumnValueString(1), cursor->get_ColumnValueDouble(2)});
    regions.back().total += cursor->get_ColumnValueDouble(2);
  }
  return regions;
}

ZPropertyMap ControlProperties(const LT::LContainer& definition, const std::wstring& control) {
  LT::LContainer tree = definition;
  tree.SetCurrentPath(L"/Controls/" + control + L"/Properties");
  ZPropertyMap props;
  for (const std::wstring* key : tree.GetValueKeys())
    props[LT::LContainer::GetNameFromPath(*key)] = LT::LSceneProperty(tree.GetString(*key));
  return props;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The script of a chart control for the first record of a region, its data file names as
// <data0>, <data1>...; the files' contents are appended after the script.
std::string ScriptFor(const ZPropertyMap& props, fbl::zsql::I_DataSource* source, const std::wstring& region,
                      std::wstring* raw) {
  FakeControlReport report;
  auto* cursor = new MemoryCursor;
  cursor->Column(L"region", fbl::kTypeString).Row({TextValue(region)});
  report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
  report.cursor->FirstRecord();
  TestControl control(&report, ZPropertyMap(props), 8004);
  zsChartData data(&report, control, source);
  *raw = data.BuildScript();
  std::string script = LT::ToUtf8String(*raw);
  std::string files;
  const std::vector<std::wstring> names = data.TakeTempFiles();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = LT::ToUtf8String(names[i]);
    const std::string tag = "<data" + std::to_string(i) + ">";
    for (size_t at; (at = script.find(name)) != std::string::npos;) script.replace(at, name.size(), tag);
    files += "# " + tag + "\n" + ReadText(name);
  }
  EXPECT_TRUE(report.log.empty()) << LT::ToUtf8String(report.texts().empty() ? L"" : report.texts()[0]);
  // The script runs while its data files are there.
  LT::LBitmap picture(400, 300, true);
  LT::LCairoDC dc(picture);
  ChartRenderer renderer(dc, 400, 300);
  const GnuplotRunResult run = renderer.Render(*raw);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.errors, "") << LT::ToUtf8String(region);
  for (const std::wstring& name : names) std::remove(LT::ToUtf8String(name).c_str());
  return script + "\n" + files;
}

TEST(ChartReport, ScriptsMatchTheirGoldenTextsAndRunCleanly) {
  TempDir dir;
  MakeDatabase(E2eFixture("charts.sql"), dir.file("charts.db"));
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("charts.db").wstring());
  LT::LContainer definition;
  ASSERT_TRUE(definition.LoadXml(LT::FromUtf8(ReadText(E2eFixture("charts.xml")))).ok);
  for (const Region& region : RegionsBySql(*source)) {
    for (const wchar_t* control : {L"C03_Bars", L"C04_Pie"}) {
      std::wstring raw;
      const std::string got = ScriptFor(ControlProperties(definition, control), source.get(), region.name, &raw);
      const std::filesystem::path golden =
          E2eFixture("charts") / (LT::ToUtf8String(region.name) + "-" + LT::ToUtf8String(control).substr(4) + ".gp");
      if (std::getenv("ZR_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << got;
      EXPECT_EQ(got, ReadText(golden)) << golden;
    }
  }
}

// A page picture as rows of 0xRRGGBB.
struct Page {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool LoadPage(const std::filesystem::path& png, Page& page) {
  LT::LBitmap bitmap;
  if (!bitmap.LoadFromFile(png.wstring())) return false;
  page.width = bitmap.GetWidth();
  page.height = bitmap.GetHeight();
  cairo_surface_t* s = bitmap.GetSurface();
  cairo_surface_flush(s);
  for (int y = 0; y < page.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < page.width; ++x) page.pixels.push_back(row[x] & 0xFFFFFF);
  }
  return true;
}

double Distance(uint32_t a, uint32_t b) {
  auto c = [](uint32_t v, int shift) { return static_cast<double>((v >> shift) & 0xFF); };
  return std::hypot(c(a, 16) - c(b, 16), c(a, 8) - c(b, 8), c(a, 0) - c(b, 0));
}

// gnuplot's first colour at half density: the bars' fill.
constexpr uint32_t kBarFill = 0xC97FE9;
// The pie's slices take palette entries 1, 2, 3, ...
constexpr uint32_t kSliceColors[] = {0xFFFF54, 0x8CD446, 0x4DC742, 0x45D2B0};

// Bar heights in pixels, left to right: runs of columns holding the fill, left of `split`.
std::vector<int> BarHeights(const Page& page, int split) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < split; ++x) {
    bool any = false;
    for (int y = 0; y < page.height && !any; ++y) any = Distance(page.At(x, y), kBarFill) < 30;
    if (!any) continue;
    if (!runs.empty() && runs.back().second >= x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  std::vector<int> heights;
  for (const auto& [first, last] : runs) {
    if (last - first < 3) continue;
    const int middle = (first + last) / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < page.height; ++y) {
      if (Distance(page.At(middle, y), kBarFill) >= 30) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    heights.push_back(bottom - top + 1);
  }
  return heights;
}

// The slice colour index at each half degree round the pie (counter-clockwise from the
// right, as gnuplot draws), -1 where none is; the pie is found right of `split`.
std::vector<int> SliceRing(const Page& page, int split, size_t slices) {
  double sx = 0, sy = 0;
  int64_t n = 0;
  auto slice = [&](uint32_t p) {
    for (size_t i = 0; i < slices; ++i)
      if (Distance(p, kSliceColors[i]) < 25) return static_cast<int>(i);
    return -1;
  };
  for (int y = 0; y < page.height; ++y)
    for (int x = split; x < page.width; ++x)
      if (slice(page.At(x, y)) >= 0) {
        sx += x;
        sy += y;
        ++n;
      }
  std::vector<int> ring;
  if (n < 100) return ring;
  const double cx = sx / n, cy = sy / n, r = 0.75 * std::sqrt(n / M_PI);
  for (int step = 0; step < 720; ++step) {
    const double a = step * 0.5 * M_PI / 180;
    ring.push_back(slice(page.At(static_cast<int>(std::lround(cx + r * std::cos(a))),
                                 static_cast<int>(std::lround(cy - r * std::sin(a))))));
  }
  return ring;
}

void CheckPage(const Page& page, const Region& region, const std::string& where) {
  const int split = page.width * 595 / 1000;  // between the bar chart and the pie
  // Bars: one per item, heights in the ratio of the amounts.
  const std::vector<int> heights = BarHeights(page, split);
  ASSERT_EQ(heights.size(), region.items.size()) << where;
  double highest = 0;
  for (const auto& item : region.items) highest = std::max(highest, item.second);
  const int tallest = *std::max_element(heights.begin(), heights.end());
  for (size_t i = 0; i < heights.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(heights[i]) / tallest, region.items[i].second / highest, 0.03)
        << where << " bar " << i;
  }
  // Pie: slices in item order from 0 degrees, each as wide as its share.
  const std::vector<int> ring = SliceRing(page, split, region.items.size());
  ASSERT_EQ(ring.size(), 720u) << where;
  double start = 0;
  for (size_t i = 0; i < region.items.size(); ++i) {
    const double span = region.items[i].second / region.total * 360;
    EXPECT_NEAR(std::count(ring.begin(), ring.end(), static_cast<int>(i)) * 0.5, span, 5.0) << where << " slice " << i;
    EXPECT_EQ(ring[static_cast<size_t>((start + span / 2) * 2) % 720], static_cast<int>(i)) << where << " slice " << i;
    start += span;
  }
}

struct Format {
  const char* extension;
  size_t pages;  // SVG, HTML and pictures hold the first page
  std::string (*raster)(const TempDir& dir, const std::string& output);
};

std::string Quoted(const TempDir& dir, const std::string& name) { return ShellQuote(dir.file(name).string()); }

std::string Browser(const TempDir& dir, const std::string& output) {
  return HeadlessChromium(dir.file("profile")) + " --window-size=794,1123 --screenshot=" + Quoted(dir, "page-1.png") +
         " " + ShellQuote("file://" + dir.file(output).string()) + " 2>/dev/null";
}

const Format kFormats[] = {
    {"pdf", 3, [](const TempDir& dir, const std::string& output) {
       return "pdftoppm -r 100 -png " + Quoted(dir, output) + " " + Quoted(dir, "page");
     }},
    {"ps", 3, [](const TempDir& dir, const std::string& output) {
       return "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r100 -sOutputFile=" + Quoted(dir, "page-%d.png") + " " +
              Quoted(dir, output);
     }},
    {"svg", 1, &Browser},
    {"html", 1, &Browser},
    {"png", 1, [](const TempDir& dir, const std::string& output) {
       return "cp " + Quoted(dir, output) + " " + Quoted(dir, "page-1.png");
     }},
};

class ChartPages : public testing::TestWithParam<Format> {};

TEST_P(ChartPages, BarsAndSlicesMeasureWhatSqlSays) {
  ZR_REQUIRE_TOOLS("gnuplot", "pdftoppm", "gs", "chromium");
  const Format& format = GetParam();
  TempDir dir;
  MakeDatabase(E2eFixture("charts.sql"), dir.file("charts.db"));
  const std::string output = std::string("charts.") + format.extension;
  // --strict: a chart's gnuplot message in the report log fails the run.
  const HostRun run = RunHost({"render", E2eFixture("charts.xml").string(), "--data", "sqlite://charts.db", "--query",
                               "SELECT region, item, amount FROM sales", "--strict", "-o", output},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(RunCommand(format.raster(dir, output)), 0);
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("charts.db").wstring());
  const std::vector<Region> regions = RegionsBySql(*source);
  ASSERT_EQ(regions.size(), 3u);
  for (size_t i = 0; i < format.pages; ++i) {
    const std::filesystem::path png = dir.file("page-" + std::to_string(i + 1) + ".png");
    Page page;
    ASSERT_TRUE(LoadPage(png, page)) << png;
    CheckPage(page, regions[i], std::string(format.extension) + " page " + std::to_string(i + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ChartPages, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.extension); });

// A chart's texts take the chart's font, whatever the control drawn before it left on the
// page: its tick labels stand as tall in the PDF as a label in that font.
TEST(ChartReport, TextsTakeTheChartsFont) {
  ZR_REQUIRE_TOOLS("gnuplot", "pdftotext");
  TempDir dir;
  MakeDatabase(E2eFixture("charts.sql"), dir.file("charts.db"));
  const std::string series = "<properties><Type value=\"2d\"/><Enabled value=\"1\"/><Line2D value=\"1\"/>"
                             "<Query value=\"SELECT amount, item FROM sales WHERE region = 'West'\"/></properties>";
  const std::wstring data = LT::FromUtf8("<properties><Data0 value=\"" + LT::XmlEscape(series) + "\"/></properties>");
  for (const wchar_t* before : {L"Arial, 24, bold", L"Courier New, 6"}) {
    SCOPED_TRACE(LT::ToUtf8String(before));
    E2eReport(L"Chart font")
        .Band(L"reportheader", 300)
        .Add(L"label", L"Title", 0, 0, 600, 40, {{L"label", L"Sales"}, {L"font", before}})
        .Add(L"chart", L"Bars", 0, 50, 460, 220, {{L"data", data}, {L"font", L"Arial, 8"}})
        .Add(L"label", L"Reference", 500, 50, 200, 20, {{L"label", L"Reference"}, {L"font", L"Arial, 8"}})
        .Write(dir.file("chart.xml"));
    const HostRun run = RunHost({"render", "chart.xml", "--data", "charts.db", "--query", "SELECT 1", "-o", "chart.pdf"},
                                dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, double> heights;
    for (const PdfWord& w : PdfWords(dir.file("chart.pdf"))) heights[w.text] = w.bottom - w.top;
    ASSERT_TRUE(heights.count("Reference") && heights.count("Plums")) << "the chart's x labels name the items";
    EXPECT_NEAR(heights["Plums"], heights["Reference"], 0.2);
  }
}

}  // namespace
}  // namespace zrtest
