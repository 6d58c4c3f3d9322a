// Charts drawn for real: scripts from definitions run by gnuplot into cairo contexts.
#include <cairo.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <locale>
#include <thread>

#include <gtest/gtest.h>

#include "LT/draw/LCairoDC.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"
#include "controls/Chart.h"
#include "controls/ChartData.h"
#include "controls/ChartTestSupport.h"
#include "render/chart/ChartRenderer.h"
#include "support/FakeDC.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Reads one pixel straight from the surface memory. The flush completes pending cairo drawing
// first, and the stride counts bytes, so it is applied before the cast to 32-bit pixels. The
// coordinates are not checked against the picture.
uint32_t Pixel(const LT::LBitmap& picture, int x, int y) {
  cairo_surface_t* s = picture.GetSurface();
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

// Ink is a pixel more than half opaque and not pure white, so both an untouched transparent
// background and a white one count as empty.
bool IsInk(uint32_t argb) { return (argb >> 24) > 0x80 && (argb & 0xFFFFFF) != 0xFFFFFF; }

int InkCount(const LT::LBitmap& picture) {
  int n = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) n += IsInk(Pixel(picture, x, y));
  return n;
}

// Draws the script over the whole picture and returns what gnuplot reported. The context lives
// only for this call, so the picture is read after it is gone.
GnuplotRunResult RenderInto(LT::LBitmap& picture, const std::wstring& script) {
  LT::LCairoDC dc(picture);
  dc.SetFont(LT::LFont(L"Liberation Sans", 9, false, false));
  ChartRenderer renderer(dc, picture.GetWidth(), picture.GetHeight());
  return renderer.Render(script);
}

// Each line becomes one command closed by a semicolon, after a leading session reset. A final line
// break adds no command, but an empty line in the middle stays as a bare ";".
TEST(ChartRun, ScriptPreparation) {
  EXPECT_EQ(ChartRenderer::PrepareScript(L""), std::vector<std::string>{"reset session;"});
  EXPECT_EQ(ChartRenderer::PrepareScript(L"set samples 40,40\nplot x\n"),
            (std::vector<std::string>{"reset session;", "set samples 40,40;", "plot x;"}));
  EXPECT_EQ(ChartRenderer::PrepareScript(L"a\n\nb"), (std::vector<std::string>{"reset session;", "a;", ";", "b;"}));
}

TEST(ChartRun, LeavesTheContextAsItWasAndThePageOpen) {
  LT::LPDF_DC pdf(400, 300);
  cairo_t* cr = pdf.GetContext();
  // A scale and a line width that differ from cairo's defaults, so a renderer that merely reset
  // the context would be caught.
  cairo_scale(cr, 0.5, 0.5);
  cairo_set_line_width(cr, 3.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_matrix_t before;
  cairo_get_matrix(cr, &before);
  // Copied into a string, because a later setlocale call may overwrite the buffer it returned. The
  // C locale and the C++ global locale are separate settings, so both are noted.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  const std::string global = std::locale().name();
  ChartRenderer renderer(pdf, 300, 200);
  // The offset has to be undone after the drawing as well, which the matrix comparison below
  // covers.
  renderer.SetPosition(20, 30);
  const GnuplotRunResult result = renderer.Render(L"set title 'x'\nplot sin(x)");
  EXPECT_EQ(result.errors, "");
  cairo_matrix_t after;
  cairo_get_matrix(cr, &after);
  // Compares bit for bit: the matrix must be restored from a saved copy, as undoing the steps by
  // arithmetic could leave rounding errors.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(cairo_get_line_width(cr), 3.0);
  EXPECT_EQ(cairo_get_line_cap(cr), CAIRO_LINE_CAP_BUTT);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
  EXPECT_EQ(std::locale().name(), global);
  pdf.Finish();
  const std::string bytes(pdf.Output().begin(), pdf.Output().end());
  EXPECT_NE(bytes.find("/Count 1"), std::string::npos);  // the chart did not end the page
}

// Three bars of 1, 2 and 4 from a query, and their heights measured on the picture.
TEST(ChartRun, BarsHaveTheHeightsOfTheirValues) {
  auto source = Rows({{L"1", L"a"}, {L"2", L"b"}, {L"4", L"c"}});
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", L"1"}});
  FakeControlReport report;
  // The axis must start at zero, otherwise bar heights would not be proportional to the values.
  // The legend is off because its sample would hold the same fill colour and could count as
  // another bar.
  TestControl control(&report, Props({{L"data", Text(ChartItems({series}).c_str())},
                                      {L"gnuplot", Text(L"set yrange [0:*]\nset style fill solid 1.0")},
                                      {L"show_grid", Bool(false)},
                                      {L"legend", Text(TreeXml({{L"/Show", L"0"}}).c_str())}}));
  zsChartData data(&report, control, source.get());
  const std::wstring script = data.BuildScript();
  LT::LBitmap picture(300, 400, true);
  EXPECT_EQ(RenderInto(picture, script).errors, "");
  // Bars are filled in gnuplot's first colour at half density: runs of columns holding it.
  auto isFill = [&](int x, int y) {
    const uint32_t p = Pixel(picture, x, y);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 170 && r < 230 && g > 90 && g < 160 && b > 210;
  };
  // Neighbouring columns that hold the fill colour are joined into one run. If columns 50 to 90
  // hold it and the next hit is 120, the gap starts a second run.
  std::vector<std::pair<int, int>> runs;  // first and last column
  for (int x = 0; x < 300; ++x) {
    bool any = false;
    for (int y = 0; y < 400 && !any; ++y) any = isFill(x, y);
    if (!any) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  std::vector<std::pair<int, int>> bars;  // middle column, top row
  int bottom = 0;
  for (const auto& [first, last] : runs) {
    // The middle column keeps clear of the outlines at both sides of the bar.
    const int middle = (first + last) / 2;
    int top = -1;
    for (int y = 0; y < 400; ++y) {
      if (!isFill(middle, y)) continue;
      if (top < 0) top = y;
      // The lowest filled row over all bars is their common baseline.
      bottom = std::max(bottom, y);
    }
    bars.push_back({middle, top});
  }
  // Must stop the test on a wrong count, since the next lines index three bars.
  ASSERT_EQ(bars.size(), 3u);
  // Measured only now, when every bar has had its say in the baseline.
  const double h1 = bottom - bars[0].second, h2 = bottom - bars[1].second, h4 = bottom - bars[2].second;
  // A pixel of error weighs most on the shortest bar, so the ratios to h1 get wider tolerances
  // than the ratio of the two taller ones.
  EXPECT_NEAR(h2 / h1, 2.0, 0.1);
  EXPECT_NEAR(h4 / h1, 4.0, 0.25);
  EXPECT_NEAR(h4 / h2, 2.0, 0.05);
}

// Every series style and chart type, with titles, fonts and colours: gnuplot's error stream
// stays empty and the chart draws.
TEST(ChartRun, EveryChartKindRunsCleanly) {
  auto labelled = Rows({{L"1", L"a"}, {L"3", L"b"}, {L"2", L"c"}});
  auto xy = Rows({{L"1", L"2"}, {L"2", L"4"}, {L"3", L"3"}});
  // The underscore, ampersand and at sign are markup in gnuplot's enhanced text, so a title passed
  // through unescaped would be drawn differently or rejected.
  const std::wstring labels = TreeXml({{L"/Title/Label", L"Sales_2020 & R@D"}, {L"/Title/Draw", L"1"},
                                       {L"/Title/Font", L"Liberation Serif#110#14#0"}, {L"/Title/Color", L"#FF8000"},
                                       {L"/Y/Label", L"amount"}, {L"/Y/Draw", L"1"}});
  const std::wstring legend = TreeXml({{L"/Box", L"1"}, {L"/DrawLabel", L"1"}, {L"/Label", L"Key"},
                                       {L"/Font", L"Liberation Sans#000#08#0"}, {L"/Color", L"#0000FF"}});
  // The source is borrowed from the two row sets above, which outlive the loop; it is null for
  // charts that run no query.
  struct Kind {
    std::wstring name;
    std::wstring items;
    fbl::zsql::I_DataSource* source;
  };
  std::vector<Kind> kinds;
  // Style 7 is missing because it is the pie, added on its own below. Styles 8 and 9 get number
  // pairs, the others a value with a label. The item is used twice to give each chart two series.
  for (int style : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
    const std::wstring item = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", std::to_wstring(style)},
                                       {L"/Title", L"series"}});
    kinds.push_back({L"style " + std::to_wstring(style), ChartItems({item, item}),
                     style >= 8 ? xy.get() : labelled.get()});
  }
  kinds.push_back({L"pie", ChartItems({TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", L"7"}})}),
                   labelled.get()});
  // Only the first item names the type; the second adds another function with a different line
  // style.
  kinds.push_back({L"func2d",
                   ChartItems({TreeXml({{L"/Type", L"func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", L"sin(x)"},
                                        {L"/XRange2D", L"-5:5"}}),
                               TreeXml({{L"/Enabled", L"1"}, {L"/Func2D", L"cos(x)"}, {L"/Line2DFunc", L"1"}})}),
                   nullptr});
  kinds.push_back({L"func3d",
                   ChartItems({TreeXml({{L"/Type", L"func3d"}, {L"/Enabled", L"1"}, {L"/Func3D", L"x*y"}}),
                               TreeXml({{L"/Enabled", L"1"}, {L"/Func3D", L"x+y"}, {L"/Surface", L"0"}})}),
                   nullptr});
  // '++' is gnuplot's built-in sampling grid, so an image plot can be drawn without a data file.
  kinds.push_back({L"script with an image",
                   ChartItems({TreeXml({{L"/Type", L"script"}, {L"/Enabled", L"1"},
                                        {L"/Script", L"set view map\nplot '++' using 1:2:($1*$2) with image"}})}),
                   nullptr});
  for (const Kind& kind : kinds) {
    FakeControlReport report;
    TestControl control(&report, Props({{L"data", Text(kind.items.c_str())}, {L"labels", Text(labels.c_str())},
                                        {L"legend", Text(legend.c_str())}}));
    zsChartData data(&report, control, kind.source);
    LT::LBitmap picture(240, 180, true);
    EXPECT_EQ(RenderInto(picture, data.BuildScript()).errors, "") << LT::ToUtf8String(kind.name);
    // An empty error stream alone would also fit a blank picture. 800 of the 43200 pixels is about
    // two percent.
    EXPECT_GT(InkCount(picture), 800) << LT::ToUtf8String(kind.name);
  }
}

TEST(ChartRun, HostileTextsRunNothing) {
  TempDir dir;
  // This file is the witness: it comes into being only if one of the texts below gets executed.
  const std::string target = dir.file("pwned").string();
  const std::wstring touch = LT::FromUtf8("`touch " + target + "`");
  const std::wstring call = LT::FromUtf8("'; system(\"touch " + target + "\"); '");
  // The texts try backquote substitution, leaving a single-quoted string, leaving a double-quoted
  // string, and plain markup characters.
  const std::wstring hostile[] = {touch, call, L"x\"; print 1; \"", L"Sales_2020 & R@D {x}^2 ~y"};
  for (const std::wstring& text : hostile) {
    // The text stands in the value column and in the label columns, so it passes through the data
    // file on both ways.
    auto source = Rows({{L"3", text, text}, {text, L"b", L"c"}});
    const std::wstring labels =
        TreeXml({{L"/Title/Label", text}, {L"/Title/Draw", L"1"}, {L"/X/Label", text}, {L"/X/Draw", L"1"}});
    const std::wstring legend = TreeXml({{L"/DrawLabel", L"1"}, {L"/Label", text}});
    const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Title", text}});
    const std::wstring xy = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", L"8"}});
    const std::wstring pie = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", L"7"}});
    // The function comes from column f of the current record, which holds a valid expression
    // followed by a system call.
    const std::wstring function = TreeXml({{L"/Type", L"func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", L"$F(f)"}});
    FakeControlReport report;
    report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(
        &(new MemoryCursor)->Column(L"f", fbl::kTypeString).Row({TextValue(L"sin(x) + system(\"touch " +
                                                                            LT::FromUtf8(target) + L"\")")}));
    // The macro reads the current record, so the cursor must stand on its row before a script is
    // built.
    report.cursor->FirstRecord();
    // Three charts per text: two series styles together, a pie, and the function taken from the
    // record.
    for (const std::wstring& items : {ChartItems({series, xy}), ChartItems({pie}), ChartItems({function})}) {
      TestControl control(&report, Props({{L"data", Text(items.c_str())}, {L"labels", Text(labels.c_str())},
                                          {L"legend", Text(legend.c_str())}}));
      zsChartData data(&report, control, source.get());
      LT::LBitmap picture(200, 150, true);
      const GnuplotRunResult result = RenderInto(picture, data.BuildScript());
      // Degenerate hostile data may draw nothing (gnuplot warns), but no command fails; the
      // rejected function leaves the bare plot command.
      const bool rejected = result.errors.find("function to plot expected") != std::string::npos;
      EXPECT_TRUE(rejected || result.errors.find("line ") == std::string::npos) << result.errors;
    }
    // Checked after all three charts of a text, so the trace names the text that ran.
    EXPECT_FALSE(std::filesystem::exists(target)) << LT::ToUtf8String(text);
  }
}

TEST(ChartRun, ThreadsDrawOneAfterTheOther) {
  const std::wstring scripts[2] = {L"plot sin(x)", L"plot x*x with boxes"};
  LT::LBitmap alone[2] = {LT::LBitmap(160, 120, true), LT::LBitmap(220, 90, true)};
  // Reference pictures, drawn with no other rendering under way.
  for (int i = 0; i < 2; ++i) RenderInto(alone[i], scripts[i]);
  LT::LBitmap together[2] = {LT::LBitmap(160, 120, true), LT::LBitmap(220, 90, true)};
  // Each thread writes only its own picture and reads only its own script. Size and plot differ
  // between the two, so output that strayed into the other picture would show.
  std::thread a([&] { RenderInto(together[0], scripts[0]); });
  std::thread b([&] { RenderInto(together[1], scripts[1]); });
  a.join();
  b.join();
  for (int i = 0; i < 2; ++i) {
    // Keeps the comparison below from passing on two blank pictures.
    EXPECT_GT(InkCount(together[i]), 500);
    int differ = 0;
    for (int y = 0; y < together[i].GetHeight(); ++y)
      for (int x = 0; x < together[i].GetWidth(); ++x) differ += Pixel(alone[i], x, y) != Pixel(together[i], x, y);
    EXPECT_EQ(differ, 0) << i;
  }
}

TEST(ChartControl, ScriptsOncePerRecordAndFilesUntilTheControlGoes) {
  FakeControlReport report;
  auto source = Rows({{L"1", L"a"}});
  report.dataSource = source.get();
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}});
  // Declared outside the block so that the paths are still known after the chart is destroyed.
  std::vector<std::wstring> files;
  {
    ZControl_Chart chart(&report, Props({{L"name", Text(L"Sales")}, {L"data", Text(ChartItems({series}).c_str())},
                                         {L"size", Text(L"200;150")}}));
    std::vector<InstancePtr> records;
    for (int i = 0; i < 3; ++i) {
      records.push_back(MakeInstance(chart));
      chart.PrepareInstance(records.back().get());
    }
    // Preparing the first record again must reuse its script: three records and four calls still
    // make three queries.
    chart.PrepareInstance(records[0].get());
    EXPECT_EQ(source->queries.size(), 3u);
    files = chart.get_DataFiles();
    ASSERT_EQ(files.size(), 3u);
    for (const std::wstring& f : files) EXPECT_TRUE(std::filesystem::exists(LT::ToUtf8String(f)));
    EXPECT_FALSE(chart.IsEmpty(records[0].get()));
    EXPECT_EQ(chart.get_Type(), 8004);

    // A context that is not cairo gets the chart as a picture of the inner size.
    FakeDC fake;
    chart.Draw(fake, LT::LRect(10, 20, 200, 150), records[0].get());
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "DrawImage 200 10 20"), fake.calls.end());
    // A runaway script is stopped and logged.
    records[1]->displayText = MakeRecordText(L"while (1) { }");
    LT::LBitmap picture(200, 150, true);
    LT::LCairoDC dc(picture);
    // The default time-out is shared by all renderers, so it is put back for the tests that
    // follow. It has to be lowered before Draw, which would otherwise wait for the usual limit.
    const auto kept = ChartRenderer::GetDefaultTimeout();
    ChartRenderer::SetDefaultTimeout(std::chrono::milliseconds(500));
    chart.Draw(dc, LT::LRect(0, 0, 200, 150), records[1].get());
    ChartRenderer::SetDefaultTimeout(kept);
    EXPECT_EQ(report.texts().back(), L"Chart script of " + chart.GetQualifiedName() + L" was stopped: it ran past the time-out");
  }
  // The chart left scope at the brace above and must have removed its data files with it.
  for (const std::wstring& f : files) EXPECT_FALSE(std::filesystem::exists(LT::ToUtf8String(f)));
}

}  // namespace
}  // namespace zrtest
