// Definitions whose numbers reach the int32 limits: generation and drawing saturate where
// such values meet sums instead of overflowing, so every page still comes out drawable.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/ControlFrame.h"
#include "engine/GenerationSupport.h"
#include "engine/PageDrawer.h"
#include "engine/ReportPage.h"
#include "support/DefinitionBuilder.h"
#include "support/FakeDC.h"

namespace {

using namespace zrtest;

struct GeometryCase {
  const char* what;
  const char* fixture;
  const wchar_t* query;
  Entries changes;
};

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
constexpr wchar_t kPeople[] = L"SELECT name, city FROM people";
const std::wstring kReport = L"/Controls/C01_Sales/Properties/";
const std::wstring kLabels = L"/Controls/C01_Labels/Properties/";
const std::wstring kLargest = std::to_wstring(INT32_MAX);

TEST(HostileGeometry, PagesAreMadeAndDrawnWithoutOverflow) {
  const std::vector<GeometryCase> cases = {
      {"margins of the largest length", "grouped_sales.xml", kSales,
       {{kReport + L"margin_left", kLargest}, {kReport + L"margin_right", kLargest},
        {kReport + L"back_color", L"FFEECC"}}},
      {"a turned control of the largest size at the far corner", "grouped_sales.xml", kSales,
       {{L"/Controls/C07_Item/Properties/size", kLargest + L";" + kLargest},
        {L"/Controls/C07_Item/Properties/position", kLargest + L";140"},
        {L"/Controls/C07_Item/Properties/rotate", L"30"}}},
      {"a band strip at the far bottom", "grouped_sales.xml", kSales,
       {{L"/Controls/C06_Body/Properties/position", L"0;-" + kLargest}}},
      {"a page footer below a bottom margin of the largest length", "grouped_sales.xml", kSales,
       {{kReport + L"margin_bottom", kLargest}, {kReport + L"margin_top", L"-" + kLargest}}},
      {"a top margin of the largest length", "grouped_sales.xml", kSales, {{kReport + L"margin_top", kLargest}}},
      {"label spacing that takes back the label width", "labels.xml", kPeople,
       {{kLabels + L"column_spacing", L"-90"}}},
      {"label spacing beyond any length", "labels.xml", kPeople, {{kLabels + L"column_spacing", kLargest}}},
      {"labels at the largest position", "labels.xml", kPeople,
       {{L"/Controls/C03_Name/Properties/position", kLargest + L";20"}, {kLabels + L"margin_left", kLargest}}},
  };
  GenerationData data;
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportPtr report = data.Report(c.query, Fixture(c.fixture, c.changes));
    const uint32_t pages = report->get_PageCount();
    ASSERT_GE(pages, 1u);
    for (const auto& page : Engine(report).RootGen().pages) {
      FakeDC dc;
      PageDraw(*page, dc);
      // A content rectangle is never wider than its page, as a wrapped difference would be. A
      // control of the largest size past the page's right edge fills there at the drawing's
      // limit, which no page shows.
      for (const std::string& call : dc.calls) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(call.c_str(), "FillRect %d %d %d %d", &x, &y, &w, &h) == 4 &&
            !(x >= page->width && w == kMaxDrawingExtent)) {
          EXPECT_LE(w, page->width) << call;
        }
      }
    }
  }
}

}  // namespace
