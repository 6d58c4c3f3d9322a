/*
 * Checks the page setup of a report through its public setters and getters: paper size,
 * orientation, margins, preview size and the two zooms. A fixture builds a fresh A4 report over a
 * sales query, and the tests read its settings back in one snapshot after each change. The table
 * tests run the fixture's setup again for each case, so no case inherits the settings of the one
 * before. Some tests also look into the engine behind the interface, for the dirty flag and for
 * margins in device units.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/shared/Exceptions.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace {

using zrtest::Engine;
using zrtest::ReportPtr;

class PageSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    source = db.OpenSQLite();
    report = zrtest::MakeReport(zrtest::Select(*source, L"SELECT * FROM sales"), L"<properties/>");
    // Empties the log of whatever building the report wrote, since the tests compare the whole log
    // text and not just a part of it.
    report->TakeLogs();
  }

  struct Shown {
    int64_t paperWidth = 0, paperHeight = 0;
    int32_t previewWidth, previewHeight, previewZoom, printZoom;
    bool landscape;
  };
  Shown Read() {
    Shown s{};
    report->get_PaperSize(s.paperWidth, s.paperHeight);
    s.previewWidth = report->get_PreviewWidth();
    s.previewHeight = report->get_PreviewHeight();
    s.previewZoom = report->get_PreviewZoom();
    s.printZoom = report->get_PrintZoom();
    s.landscape = report->get_PaperOrientationLandscape();
    return s;
  }

  // Declared first and so destroyed last, after the report and the source opened from it.
  zrtest::SalesDatabase db;
  fbl::smart_ptr<fbl::zsql::I_DataSource> source;
  ReportPtr report;
};

TEST_F(PageSetup, NewReportIsA4PortraitAtZoom100) {
  const Shown s = Read();
  EXPECT_EQ(s.paperWidth, 210);
  EXPECT_EQ(s.paperHeight, 297);
  EXPECT_FALSE(s.landscape);
  // Four units a millimetre at zoom 100: 210 * 4 = 840 and 297 * 4 = 1188.
  EXPECT_EQ(s.previewWidth, 840);
  EXPECT_EQ(s.previewHeight, 1188);
  EXPECT_EQ(s.previewZoom, 100);
  EXPECT_EQ(s.printZoom, 100);
  EXPECT_EQ(report->get_TopMargin() + report->get_BottomMargin() + report->get_LeftMargin() +
                report->get_RightMargin(),
            0);
  EXPECT_EQ(report->get_DesignPaperFormat().wstr(), L"A4");
}

// Preview width, height and zoom move together: a height of 594 is half of 1188, so the zoom
// becomes 50 and the width 420. The print zoom stands apart from them and takes 1600, while the
// preview zoom refuses 401.
TEST_F(PageSetup, SettersAndWhatFollowsThem) {
  struct Case {
    const char* what;
    std::function<void(fbl::zsql::I_ZReportEx&)> set;
    int32_t previewWidth, previewHeight, previewZoom, printZoom;
    bool landscape;
  } cases[] = {
      {"landscape", [](auto& r) { r.put_PaperOrientationLandscape(1); }, 1188, 840, 100, 100, true},
      {"preview height", [](auto& r) { r.put_PreviewHeight(594); }, 420, 594, 50, 100, false},
      {"preview width", [](auto& r) { r.put_PreviewWidth(420); }, 420, 594, 50, 100, false},
      {"preview zoom", [](auto& r) { r.put_PreviewZoom(25); }, 210, 297, 25, 100, false},
      {"print zoom", [](auto& r) { r.put_PrintZoom(1600); }, 840, 1188, 100, 1600, false},
      {"letter", [](auto& r) { r.put_PaperSize(216, 279); }, 864, 1116, 100, 100, false},
      {"landscape letter at 50", [](auto& r) {
         // The paper is given upright even with landscape already on; the preview swaps the sides:
         // 279 * 4 / 2 = 558 wide and 216 * 4 / 2 = 432 high.
         r.put_PreviewZoom(50);
         r.put_PaperOrientationLandscape(1);
         r.put_PaperSize(216, 279);
       }, 558, 432, 50, 100, true},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set(*report);
    const Shown s = Read();
    EXPECT_EQ(s.previewWidth, c.previewWidth) << c.what;
    EXPECT_EQ(s.previewHeight, c.previewHeight) << c.what;
    EXPECT_EQ(s.previewZoom, c.previewZoom) << c.what;
    EXPECT_EQ(s.printZoom, c.printZoom) << c.what;
    EXPECT_EQ(s.landscape, c.landscape) << c.what;
    EXPECT_EQ(report->TakeLogs().wstr(), L"") << c.what;
  }
  // Turning the page never changes the stored paper.
  report->put_PaperOrientationLandscape(1);
  // The report is still the one of the last case, hence letter size and not A4.
  int64_t width = 0, height = 0;
  report->get_PaperSize(width, height);
  EXPECT_EQ(width, 216);
  EXPECT_EQ(height, 279);
}

// Preview sizes and zooms are logged and then thrown as a report error; orientation and paper size
// are only logged.
TEST_F(PageSetup, RefusedValuesAreLoggedAndChangeNothing) {
  struct Case {
    std::function<void(fbl::zsql::I_ZReportEx&)> set;
    uint32_t code;  // 0: nothing thrown
    const wchar_t* log;
  } cases[] = {
      {[](auto& r) { r.put_PreviewHeight(0); }, 611589, L"!Page 1: Invalid preview height - 0\n"},
      {[](auto& r) { r.put_PreviewHeight(32769); }, 611589, L"!Page 1: Invalid preview height - 32769\n"},
      {[](auto& r) { r.put_PreviewWidth(-1); }, 611588, L"!Page 1: Invalid preview width - -1\n"},
      {[](auto& r) { r.put_PreviewZoom(401); }, 611587, L"!Page 1: Invalid zoom value - 401\n"},
      {[](auto& r) { r.put_PrintZoom(0); }, 611587, L"!Page 1: Invalid zoom value - 0\n"},
      {[](auto& r) { r.put_PaperOrientationLandscape(2); }, 0, L"!Page 1: Invalid paper orientation\n"},
      // Beyond 100 m a side the PDF and PostScript surfaces gave way (the process stopped).
      {[](auto& r) { r.put_PaperSize(INT_MAX, INT_MAX); }, 0,
       L"!Page 1: Invalid paper size - 2147483647 x 2147483647 mm\n"},
      {[](auto& r) { r.put_PaperSize(210, 100001); }, 0, L"!Page 1: Invalid paper size - 210 x 100001 mm\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    uint32_t code = 0;
    try {
      c.set(*report);
    } catch (const fbl::xReportError& e) {
      code = e.get_ErrorCode();
    }
    EXPECT_EQ(code, c.code) << c.log;
    EXPECT_EQ(report->TakeLogs().wstr(), c.log);
    const Shown s = Read();
    // Two values packed into one number, so a single check covers both: 840 and 100 give 8400100.
    EXPECT_EQ(s.previewWidth * 10000 + s.previewZoom, 840 * 10000 + 100) << c.log;
    EXPECT_EQ(s.printZoom, 100) << c.log;
    EXPECT_FALSE(s.landscape) << c.log;
    EXPECT_EQ(s.paperWidth * 1000 + s.paperHeight, 210 * 1000 + 297) << c.log;
  }
}

TEST_F(PageSetup, WhichChangesMakeTheReportDirty) {
  ZReport& engine = Engine(report);
  const auto dirtyAfter = [&](const std::function<void()>& change) {
    // Cleared before each change, so the answer is about that change alone; the settings
    // themselves carry over from one check to the next.
    engine.dirty = false;
    change();
    return engine.dirty;
  };
  EXPECT_FALSE(dirtyAfter([&] { report->put_PaperSize(210, 297); })) << "the same size";
  EXPECT_TRUE(dirtyAfter([&] { report->put_PaperSize(210, 298); }));
  // The margin is already 0 here, yet setting it again counts as a change.
  EXPECT_TRUE(dirtyAfter([&] { report->put_LeftMargin(0); })) << "margins always";
  EXPECT_FALSE(dirtyAfter([&] { report->put_PaperOrientationLandscape(0); })) << "the same orientation";
  EXPECT_TRUE(dirtyAfter([&] { report->put_PaperOrientationLandscape(1); }));
  EXPECT_FALSE(dirtyAfter([&] { report->put_PreviewZoom(60); }));
}

TEST_F(PageSetup, MarginsConvertAndSaturate) {
  report->put_TopMargin(10);
  report->put_RightMargin(7);
  // Margins are kept in device units, 10 mm * 4 = 40, and the getter divides back to millimetres.
  EXPECT_EQ(Engine(report).pageSetup.topMargin, 40);
  EXPECT_EQ(report->get_TopMargin(), 10);
  EXPECT_EQ(report->get_RightMargin(), 7);
  report->put_BottomMargin(UINT32_MAX);  // a host's -1: kept inside the device range
  EXPECT_EQ(Engine(report).pageSetup.bottomMargin, INT32_MAX);
  // The kept limit read back in whole millimetres: 2147483647 / 4 gives 536870911, not the value
  // passed in.
  EXPECT_EQ(report->get_BottomMargin(), INT32_MAX / 4);
}

// A paper without height or width has no page to draw on: it is refused and said, and the
// size and the preview stay.
TEST_F(PageSetup, PaperWithoutAreaIsRefused) {
  // No fresh setup between the sizes: each refusal leaves A4 in place, and taking the log empties
  // it for the next one.
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{210, 0}, std::pair{-5, 297}}) {
    report->put_PaperSize(width, height);
    const Shown s = Read();
    EXPECT_EQ(s.paperWidth, 210);
    EXPECT_EQ(s.paperHeight, 297);
    EXPECT_EQ(s.previewWidth, 840);
    EXPECT_NE(report->TakeLogs().wstr().find(L"Invalid paper size - " + std::to_wstring(width) + L" x " +
                                             std::to_wstring(height) + L" mm"),
              std::wstring::npos);
  }
}

}  // namespace
