#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "data/CachedCursor.h"
#include "support/DefinitionBuilder.h"
#include "engine/GenerationSupport.h"
#include "engine/Report.h"
#include "engine/ReportGeometry.h"
#include "platform/shared/EngineLock.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;

using Texts = std::vector<std::wstring>;

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A cursor of items that notes how deep its caller holds the engine lock when the record
// loop starts, and can fail on a record.
class ProbeCursor final : public fbl::zsql::ZCON_DataSource_Cursor {
 public:
  explicit ProbeCursor(int records, uint32_t failAt = 0) : ZCON_DataSource_Cursor(nullptr, L""), mFailAt(failAt) {
    AddColumn(L"item", fbl::kTypeString);
    for (int i = 1; i <= records; ++i) {
      mColumns[0].Append(TextValue(L"I" + std::to_wstring(i)));
      ++mRecordCount;
    }
  }
  uint32_t get_RecordCount() const override {
    depthInLoop = fbl::GetGlobalEngineLock().get_NestingLevel();
    return ZCON_DataSource_Cursor::get_RecordCount();
  }
  fbl::smart_ptr<const fbl::I_Value> get_ColumnValue(uint32_t column) override {
    FailHere();
    return ZCON_DataSource_Cursor::get_ColumnValue(column);
  }
  bool ReadCellText(uint32_t column, std::wstring& out) const override {
    FailHere();
    return ZCON_DataSource_Cursor::ReadCellText(column, out);
  }

  mutable uint32_t depthInLoop = 99;

 private:
  void FailHere() const {
    if (mFailAt != 0 && get_Position() == mFailAt) throw std::runtime_error("the cursor lost its connection");
  }

  uint32_t mFailAt;
};

std::wstring ItemsDefinition() { return Fixture("items.xml"); }

// Generation runs with the engine lock released completely, and the caller gets back the
// depth it held, also when generation fails.
TEST(GenerationLock, ReleasedAndRestoredExactly) {
  fbl::Thread_Mutex_Win& lock = fbl::GetGlobalEngineLock();
  auto* cursor = new ProbeCursor(3);
  ReportPtr report = MakeReport(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor), ItemsDefinition());
  lock.lock();
  lock.lock();
  EXPECT_EQ(report->get_PageCount(), 1u);
  EXPECT_EQ(cursor->depthInLoop, 0u);
  EXPECT_EQ(lock.get_NestingLevel(), 2u);

  // A report over a data source without a query cannot build its main query.
  GenerationData data;
  ReportPtr failing(fbl::zsql::CreateZReport(nullptr, data.source, Fixture("too_big.xml")));
  EXPECT_ANY_THROW(failing->get_PageCount());
  EXPECT_EQ(lock.get_NestingLevel(), 2u);
  lock.unlock();
  lock.unlock();
}

// A failure inside a top report keeps the pages made so far, and its text is logged.
TEST(GenerationFailure, TopReportLogsWhatStoppedIt) {
  ReportPtr report = MakeReport(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(new ProbeCursor(5, 3)), ItemsDefinition());
  EXPECT_EQ(report->get_PageCount(), 1u);
  EXPECT_EQ(TextsOf(Layout(report), L"Item"), (Texts{L"I1", L"I2"}));
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_TRUE(Contains(log, L"Page generation stopped: the cursor lost its connection")) << log;
}

// Host threads asking at once get one generation between them.
TEST(GenerationThreads, PageCountFromTwoThreads) {
  GenerationData data;
  for (int round = 0; round < 4; ++round) {
    ReportPtr report = data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"));
    report->put_LogEnabled(true);
    report->TakeLogs();
    std::atomic<uint32_t> first{0}, second{0};
    std::thread a([&] { first = report->get_PageCount(); });
    std::thread b([&] { second = report->get_PageCount(); });
    a.join();
    b.join();
    EXPECT_EQ(first.load(), 2u);
    EXPECT_EQ(second.load(), 2u);
    const std::wstring log = report->TakeLogs().wstr();
    EXPECT_EQ(log.find(L"Preprocess all pages: "), log.rfind(L"Preprocess all pages: ")) << log;
    EXPECT_TRUE(Contains(log, L"Preprocess all pages: ")) << log;
  }
}

// Totals taken after all pages start from nothing at every generation; sums leave the
// 32-bit range without wrapping.
TEST(GenerationSummaries, TotalsOverRunsAndLargeSums) {
  GenerationData data;
  ReportPtr report = data.Report(L"SELECT item, amount FROM sales WHERE region = 'East'", Fixture("totals.xml"));
  for (int run = 0; run < 2; ++run) {
    Engine(report).MarkDirty();
    EXPECT_EQ(report->get_PageCount(), 1u);
    const std::vector<Placed> layout = Layout(report);
    EXPECT_EQ(TextsOf(layout, L"GrandTotal"), (Texts{L"116"})) << run;
    EXPECT_EQ(TextsOf(layout, L"Count"), (Texts{L"8"})) << run;
  }
  ReportPtr big = data.Report(L"SELECT item, amount FROM big", Fixture("totals.xml"));
  EXPECT_EQ(TextsOf(Layout(big), L"GrandTotal"), (Texts{L"4000000005"}));
}

TEST(GenerationSummaries, Aggregates) {
  GenerationData data;
  std::vector<std::pair<std::wstring, std::wstring>> changes;
  int x = 100;
  for (const auto& [name, type] : {std::pair{L"Largest", L"2"}, {L"Smallest", L"3"}, {L"Average", L"0"}}) {
    const std::wstring node = std::wstring(L"/Controls/C09_") + name;
    changes.push_back({node + L"/Type", L"summary"});
    changes.push_back({node + L"/Properties/name", name});
    changes.push_back({node + L"/Properties/value", L"amount"});
    changes.push_back({node + L"/Properties/type", type});
    changes.push_back({node + L"/Properties/position", std::to_wstring(x += 110) + L";150"});
    changes.push_back({node + L"/Properties/size", L"100;20"});
  }
  ReportPtr report = data.Report(L"SELECT item, amount FROM sales WHERE region = 'East'", Fixture("totals.xml", changes));
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Largest"), (Texts{L"18"}));
  EXPECT_EQ(TextsOf(layout, L"Smallest"), (Texts{L"11"}));
  EXPECT_EQ(TextsOf(layout, L"Average"), (Texts{L"14.5"}));
}

// A band too big for any row of a two-column page gives up after the columns of one row,
// instead of trying rows one unit lower down the page, and then goes whole on a page of its
// own: no record vanishes, and the log says each was clipped.
TEST(GenerationRows, BandTooBigForAnyRowIsBounded) {
  GenerationData data;
  ReportPtr report = data.Report(L"SELECT item, amount FROM big", Fixture("rows_too_big.xml"));
  EXPECT_EQ(report->get_PageCount(), 3u);
  const std::vector<Placed> layout = Layout(report);
  ASSERT_EQ(TextsOf(layout, L"Item"), (Texts{L"x", L"y", L"z"}));
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(TextsOnPage(layout, L"Item", page).size(), 1u) << page;
  EXPECT_EQ(layout.front().y, 40);  // the first control that prints starts the band
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_TRUE(Contains(log, L"Area report body 'Body' too big to fit in page: drawn clipped on a page of its own")) << log;
}

// A label narrower than a unit would give more columns than a page's column indexes hold.
TEST(GenerationColumns, LabelColumnsAreCappedAndLogged) {
  GenerationData data;
  ReportPtr report = data.Report(L"SELECT name, city FROM people",
                                 Fixture("labels.xml", {{L"/Controls/C01_Labels/Properties/size", L"1;300"},
                                                        {L"/Controls/C01_Labels/Properties/column_spacing", L"0"}}));
  EXPECT_EQ(report->get_PageCount(), 1u);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_TRUE(Contains(log, L"The report asks for 760 columns; a page holds at most 256")) << log;
  EXPECT_EQ(TextsOf(Layout(report), L"Name").size(), 7u);
}

// The preview zoom draws the pages larger or smaller; the labels across a sheet and the
// body's width stay those of the paper.
TEST(GenerationColumns, LayoutDoesNotFollowThePreviewZoom) {
  GenerationData data;
  const auto layout = [&](int32_t zoom) {
    ReportPtr report = data.Report(L"SELECT name, city FROM people", Fixture("labels.xml"));
    report->put_PreviewZoom(zoom);
    report->get_PageCount();
    return DumpLayout(Engine(report));
  };
  const std::wstring atFull = layout(100);
  EXPECT_EQ(layout(50), atFull);
  EXPECT_EQ(layout(200), atFull);
  ReportPtr grouped = data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"));
  grouped->put_PreviewZoom(50);
  EXPECT_EQ(GetBodyWidth(Engine(grouped)), 760);  // 840 less two margins of 10 mm
}

// A page footer that would start a page while it is tried out (an independent sub-report
// in it, or a split that moves on) once left its page to the roll-back point alone, which
// freed the page while the footer was still being placed on it: the sanitizer build reports
// that use. The sub-report is refused with a log entry; the split footer goes on its page.
TEST(GenerationPages, FooterTrialThatOpensAPageKeepsItsPageAlive) {
  struct Case {
    const wchar_t* name;
    Entries footer;  // the page footer's band properties
    std::wstring type;
    Entries second;  // its second control: the sub-report, or a text far below the first
    int below;       // of the second control under the footer's strip
  };
  const Case cases[] = {
      {L"sub-report", {}, L"subreport", {{L"independent", L"1"}}, 20},
      {L"split", {{L"can_split", L"1"}}, L"expression", {{L"label", L"far"}}, 3000},
  };
  for (const Case& c : cases) {
    // The body's text in the first rows of its band, or far below them.
    for (const int itemY : {20, 5000}) {
      SCOPED_TRACE(std::wstring(c.name) + L" " + std::to_wstring(itemY));
      const auto at = [itemY](int x, int below) { return std::to_wstring(x) + L";" + std::to_wstring(itemY + below); };
      DefinitionBuilder definition;
      definition.Value(L"/api", L"4").Value(L"/PMX", L"4").Value(L"/PMY", L"4");
      definition.Control(L"C01_Items", L"report",
                         {{L"name", L"Items"}, {L"paper", L"A4"}, {L"size", L"840;" + std::to_wstring(itemY + 4000)},
                          {L"max_pages", L"20"}});
      definition.Control(L"C02_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;0"}, {L"size", L"840;16"}});
      definition.Control(L"C03_Item", L"expression",
                         {{L"name", L"Item"}, {L"label", L"$F(item)"}, {L"position", at(40, 0)}, {L"size", L"200;20"}});
      Entries footer = c.footer;
      footer.insert(footer.end(), {{L"name", L"PF"}, {L"position", at(0, 40)}, {L"size", L"840;16"}});
      definition.Control(L"C04_PF", L"pagefooter", footer);
      definition.Control(L"C05_PageNo", L"expression",
                         {{L"name", L"PageNo"}, {L"label", L"Page $(page)"}, {L"position", at(300, 60)}, {L"size", L"200;20"}});
      Entries second = c.second;
      second.insert(second.end(), {{L"name", L"Second"}, {L"position", at(40, 40 + c.below)}, {L"size", L"200;20"}});
      definition.Control(L"C06_Second", c.type, second);
      ReportPtr report = MakeReport(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(new ProbeCursor(3)), definition.Xml());
      EXPECT_GE(report->get_PageCount(), 1u);
      const std::vector<Placed> layout = Layout(report);
      if (itemY == 20) { EXPECT_EQ(TextsOf(layout, L"Item"), (Texts{L"I1", L"I2", L"I3"})); }
    }
  }
}

}  // namespace
