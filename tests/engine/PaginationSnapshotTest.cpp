#include <gtest/gtest.h>

#include "controls/Control.h"
#include "controls/SummaryDescriptor.h"
#include "engine/GenerationSupport.h"
#include "engine/PaginationSnapshot.h"
#include "engine/ReportData.h"

namespace {

using namespace zrtest;

class PaginationSnapshot : public testing::Test {
 protected:
  PaginationSnapshot()
      : report(data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"))),
        engine(Engine(report)) {
    report->get_PageCount();
    engine.gen.ReleasePages();
  }
  ~PaginationSnapshot() override { engine.gen.ReleasePages(); }

  GenerationData data;
  ReportPtr report;
  ZReport& engine;
};

TEST_F(PaginationSnapshot, RestoreTakesBackWhatWasPlaced) {
  engine.NewPage(false);
  ZReportPage& page = *engine.gen.currentPage;
  page.body.usedHeight = 100;
  ZSummaryDescriptor& summary = *engine.summaries.at(0);
  summary.count = 2;
  summary.accumulator = LT::LSceneProperty(int32_t{30});
  engine.gen.groups.at(0).headerValue = L"East";
  {
    const ZSnapshotRef snapshot = TakeSnapshot(engine);
    EXPECT_EQ(engine.gen.liveSnapshots.size(), 1u);
    ZControl& control = *engine.data->reportBody->controls.at(0);
    page.body.items.push_back(NewControlInstance(control));
    page.body.usedHeight += 44;
    page.body.hasContent = true;
    summary.count = 3;
    summary.accumulator = LT::LSceneProperty(int32_t{45});
    engine.gen.groups.at(0).headerValue = L"North";
    engine.gen.reportFooterPrinted = true;
    snapshot->Restore();
    snapshot->Restore();  // a second restore changes nothing
  }
  EXPECT_TRUE(engine.gen.liveSnapshots.empty());
  EXPECT_TRUE(page.body.items.empty());
  EXPECT_EQ(page.body.usedHeight, 100);
  EXPECT_FALSE(page.body.hasContent);
  EXPECT_EQ(summary.count, 2u);
  EXPECT_EQ(summary.accumulator.GetInt(), 30);
  EXPECT_EQ(engine.gen.groups.at(0).headerValue, L"East");
  EXPECT_FALSE(engine.gen.reportFooterPrinted);
}

// Without a current page only the report's own state comes back; a page made later stays.
TEST_F(PaginationSnapshot, WithoutCurrentPage) {
  engine.gen.summariesStarted = false;
  const ZSnapshotRef snapshot = TakeSnapshot(engine);
  engine.gen.summariesStarted = true;
  engine.NewPage(false);
  snapshot->Restore();
  EXPECT_FALSE(engine.gen.summariesStarted);
  EXPECT_EQ(engine.gen.pages.size(), 1u);
  EXPECT_TRUE(engine.gen.currentPage);
}

// A guard restores on every way out unless it is disarmed.
TEST_F(PaginationSnapshot, Guard) {
  engine.NewPage(false);
  ZReportPage& page = *engine.gen.currentPage;
  try {
    ZSnapshotGuard trial(engine);
    page.body.usedHeight = 500;
    throw std::runtime_error("trial failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(page.body.usedHeight, 0);
  {
    ZSnapshotGuard kept(engine);
    page.body.usedHeight = 70;
    kept.Disarm();
  }
  EXPECT_EQ(page.body.usedHeight, 70);
}

}  // namespace
