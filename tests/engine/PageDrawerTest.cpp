// Drawing generated pages: the content rectangle, the order of the items, control problems
// in the log, and the watermark in every form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "LT/draw/TextMeasure.h"
#include "LT/image/LBitmap.h"
#include "engine/GenerationSupport.h"
#include "engine/OutputJobs.h"
#include "engine/PageDrawer.h"
#include "engine/ReportPage.h"
#include "support/DefinitionBuilder.h"
#include "support/FakeDC.h"

namespace {

using namespace zrtest;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
constexpr wchar_t kBand[] = L"/Controls/C01_Sales/Properties/";

class PageDrawing : public testing::Test {
 protected:
  ReportPtr Report(std::vector<std::pair<std::wstring, std::wstring>> changes = {}) {
    ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", changes));
    EXPECT_EQ(report->get_PageCount(), 2u);
    return report;
  }
  // The first page drawn onto a fake context.
  FakeDC Draw(const ReportPtr& report) {
    FakeDC dc;
    PageDraw(*Engine(report).RootGen().pages.front(), dc);
    return dc;
  }
  ReportPtr Watermarked(const Entries& mark) {
    Entries all = {{L"/Enabled", L"1"}, {L"/Over", L"1"}};
    all.insert(all.end(), mark.begin(), mark.end());
    return Report({{std::wstring(kBand) + L"watermark", TreeXml(all)}});
  }
  static size_t Count(const FakeDC& dc, const std::string& prefix) {
    return std::count_if(dc.calls.begin(), dc.calls.end(),
                         [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  }

  GenerationData data;
};

// 10 mm margins at 4 units a millimetre on A4: the content is (40, 40, 760, 1108).
TEST_F(PageDrawing, BackgroundFillsTheContentRectangle) {
  EXPECT_EQ(Draw(Report({{std::wstring(kBand) + L"back_color", L"FFEECC"}})).calls.front(), "FillRect 40 40 760 1108");
  // White is the paper's own colour: no fill.
  EXPECT_NE(Draw(Report({{std::wstring(kBand) + L"back_color", L"FFFFFF"}})).calls.front(), "FillRect 40 40 760 1108");
}

// Items of one level are drawn from the bottom of the page up.
TEST_F(PageDrawing, LowerItemsOfALevelFirst) {
  ReportPtr report = Report();
  const std::wstring script = MakePagePreview(Engine(report), 1);
  const size_t footer = script.find(L"Page 1 of 2");
  const size_t title = script.find(L"Sales by region");
  ASSERT_NE(footer, std::wstring::npos);
  ASSERT_NE(title, std::wstring::npos);
  EXPECT_LT(footer, title);
  EXPECT_EQ(Engine(report).get_PageNumber(), 1);
  EXPECT_EQ(MakePagePreview(Engine(report), 0), L"");
  EXPECT_EQ(MakePagePreview(Engine(report), 3), L"");
}

// The drawer keeps what it unpacked and the room of its drawing order from page to page: a
// page drawn after another draws as it does alone.
TEST_F(PageDrawing, APageDrawnAfterAnotherDrawsAsItDoesAlone) {
  ReportPtr report = Report();
  const auto& pages = Engine(report).RootGen().pages;
  ZOutputItems kept;
  FakeDC second;
  PageDraw(*pages.back(), second, kept);
  FakeDC first;
  PageDraw(*pages.front(), first, kept);
  EXPECT_EQ(first.calls, Draw(report).calls);
  FakeDC secondAgain;
  PageDraw(*pages.back(), secondAgain, kept);
  EXPECT_EQ(secondAgain.calls, second.calls);
  EXPECT_GT(first.calls.size(), 20u);  // a page of bands, not an empty one
}

TEST_F(PageDrawing, ControlProblemsAreLoggedWithTheControlsName) {
  ReportPtr report = Report({{L"/Controls/C12_PageNo/Properties/size", L"20;20"}});
  report->TakeLogs();
  MakePagePreview(Engine(report), 1);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_NE(log.find(L"PageNo: text too big\n"), std::wstring::npos) << LT::ToUtf8String(log);
}

TEST_F(PageDrawing, TextWatermark) {
  struct Case {
    const char* what;
    Entries mark;
    size_t draws;  // DrawText calls of the watermark
  };
  const Case cases[] = {
      {"opacity 0 draws nothing", {{L"/Text", L"DRAFT"}, {L"/Opacity", L"0"}, {L"/Multiply", L"0"}}, 0},
      {"once, centred", {{L"/Text", L"DRAFT"}, {L"/Opacity", L"50"}, {L"/Multiply", L"0"}}, 1},
      {"empty text, no font", {{L"/Text", L""}, {L"/Multiply", L"0"}}, 0},
      {"empty text, a font of size 0, tiled", {{L"/Text", L""}, {L"/Font", L"Arial#000#00#0"}}, 0},
      {"a text in a font of size 0, tiled", {{L"/Text", L"DRAFT"}, {L"/Font", L"Arial#000#00#0"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeDC dc = Draw(Watermarked(c.mark));
    EXPECT_EQ(Count(dc, "DrawText DRAFT"), c.draws);
  }
  // Half opacity: transparency 255 - 50 * 255 / 100 = 128; without a font, Arial sized so
  // the text spans the content width.
  const FakeDC dc = Draw(Watermarked(cases[1].mark));
  EXPECT_EQ(dc.GetTextColor().transparency, 128);
  const int width16 = LT::MeasureText(L"DRAFT", LT::LFont(L"Arial", 16, false, false)).width;
  const int size = std::clamp(static_cast<int>(760.0 / width16 * 16), 12, 99);
  EXPECT_EQ(dc.GetFont().family, L"Arial");
  EXPECT_EQ(dc.GetFont().size, size);
  const LT::LSize text = LT::MeasureText(L"DRAFT", dc.GetFont());
  EXPECT_EQ(dc.calls.back(), "DrawText DRAFT " + std::to_string(40 + 380 - text.width / 2) + " " +
                                 std::to_string(40 + 554 - text.height / 2));
}

TEST_F(PageDrawing, TiledWatermarkCoversTheTurnedContent) {
  const Entries straight = {{L"/Text", L"DRAFT"}, {L"/Font", L"Arial#000#20#0"}, {L"/Opacity", L"30"}};
  Entries turned = straight;
  turned.emplace_back(L"/Rotate", L"45");
  const size_t plain = Count(Draw(Watermarked(straight)), "DrawText DRAFT");
  const size_t rotated = Count(Draw(Watermarked(turned)), "DrawText DRAFT");
  const LT::LSize text = LT::MeasureText(L"DRAFT", LT::LFont(L"Arial", 20, false, false));
  const auto steps = [](int length, int step) { return static_cast<size_t>((length - 1 + step - 1) / step); };
  EXPECT_EQ(plain, steps(760, text.width + 20) * steps(1108, text.height + 20));
  EXPECT_GT(rotated, plain);  // the tiling grows so that the turned text still covers the corners
}

// A copy whose box, turned about the centre either way, comes near the area.
bool Touches(int x, int y, const LT::LSize& text, const LT::LPoint& centre, double degrees, const LT::LSize& area) {
  const double r = degrees * 3.14159265358979 / 180.0;
  for (const double sign : {1.0, -1.0}) {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (const int cx : {x, x + text.width}) {
      for (const int cy : {y, y + text.height}) {
        const double dx = cx - centre.x, dy = cy - centre.y;
        const double tx = centre.x + std::cos(r) * dx - sign * std::sin(r) * dy;
        const double ty = centre.y + sign * std::sin(r) * dx + std::cos(r) * dy;
        x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
      }
    }
    if (x1 >= 0 && y1 >= 0 && x0 <= area.width && y0 <= area.height) return true;
  }
  return false;
}

// Of the whole tiling, the copies near the part of the page the context shows are drawn and
// the others are not: a page many times taller than what is shown costs what is shown.
TEST_F(PageDrawing, TiledWatermarkDrawsOnlyTheCopiesThePageShows) {
  const LT::LSize shown(300, 200);
  const LT::LSize text = LT::MeasureText(L"DRAFT", LT::LFont(L"Arial", 20, false, false));
  const LT::LPoint centre(40 + 380, 40 + 554);
  for (const double angle : {0.0, 30.0}) {
    SCOPED_TRACE(angle);
    ReportPtr report = Watermarked(
        {{L"/Text", L"DRAFT"}, {L"/Font", L"Arial#000#20#0"}, {L"/Rotate", std::to_wstring(static_cast<int>(angle))}});
    const auto texts = [](const FakeDC& dc) {
      std::set<std::pair<int, int>> at;
      for (const std::string& call : dc.calls) {
        int x = 0, y = 0;
        if (std::sscanf(call.c_str(), "DrawText DRAFT %d %d", &x, &y) == 2) at.emplace(x, y);
      }
      return at;
    };
    const auto whole = texts(Draw(report));
    FakeDC part;
    part.SetPaperSize(shown);
    PageDraw(*Engine(report).RootGen().pages.front(), part);
    const auto drawn = texts(part);
    EXPECT_LT(drawn.size() * 2, whole.size());
    for (const auto& [x, y] : whole) {
      if (Touches(x, y, text, centre, angle, shown)) {
        EXPECT_TRUE(drawn.count({x, y})) << x << " " << y;
      }
    }
    for (const auto& [x, y] : drawn) {
      EXPECT_TRUE(whole.count({x, y})) << x << " " << y;
      // Nothing far off: within a copy's width and a font size of the area (a turned tiling
      // may draw what lies near the box round the turned area).
      const int pad = text.width + 20;
      if (angle == 0.0) {
        EXPECT_TRUE(Touches(x - pad, y - pad, LT::LSize(text.width + 2 * pad, text.height + 2 * pad), centre, angle, shown))
            << x << " " << y;
      }
    }
  }
}

TEST_F(PageDrawing, PictureWatermarkPlacements) {
  std::wstring picture;
  LT::LBitmap(40, 30, false).ToBase64PNG(picture);
  const auto draw = [&](const wchar_t* placement) {
    const FakeDC dc = Draw(
        Watermarked({{L"/Type", L"1"}, {L"/Picture", picture}, {L"/Placement", placement}, {L"/Over", L"0"}}));
    const auto image = std::find_if(dc.calls.begin(), dc.calls.end(),
                                    [](const std::string& call) { return call.rfind("DrawImage", 0) == 0; });
    return image == dc.calls.end() ? std::string() : *image;
  };
  EXPECT_EQ(draw(L"0"), "DrawImage 760 40 40");  // stretched to the content
  EXPECT_EQ(draw(L"1"), "DrawImage 40 " + std::to_string(40 + 360) + " " + std::to_string(40 + 539));
  EXPECT_EQ(draw(L"2"), "DrawImage 40 40 40");
  EXPECT_EQ(draw(L"3"), "DrawImage 40 760 40");
  EXPECT_EQ(draw(L"4"), "DrawImage 40 40 1118");
  EXPECT_EQ(draw(L"5"), "DrawImage 40 760 1118");
  EXPECT_EQ(draw(L"6"), "");
}

}  // namespace
