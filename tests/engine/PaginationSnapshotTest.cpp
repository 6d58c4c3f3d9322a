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
    engine.RootGen().ReleasePages();
  }
  ~PaginationSnapshot() override { engine.RootGen().ReleasePages(); }

  GenerationData data;
  ReportPtr report;
  ZReport& engine;
};

TEST_F(PaginationSnapshot, RestoreTakesBackWhatWasPlaced) {
  engine.NewPage(false);
  ZReportPage& page = *engine.RootGen().currentPage;
  page.body.usedHeight = 100;
  ZSummaryDescriptor& summary = *engine.summaries.at(0);
  summary.total.Restart();
  summary.total.Add(LT::LSceneProperty(int32_t{10}));
  summary.total.Add(LT::LSceneProperty(int32_t{20}));
  engine.gen.groups.at(0).headerValue = L"East";
  {
    const ZSnapshotRef snapshot = TakeSnapshot(engine);
    EXPECT_EQ(engine.RootGen().liveSnapshots.size(), 1u);
    ZControl& control = *engine.data->reportBody->controls.at(0);
    page.AddItem(NewControlInstance(control));
    page.body.usedHeight += 44;
    page.body.hasContent = true;
    summary.total.Add(LT::LSceneProperty(int32_t{15}));
    engine.gen.groups.at(0).headerValue = L"North";
    engine.gen.reportFooterPrinted = true;
    snapshot->Restore();
    snapshot->Restore();  // a second restore changes nothing
  }
  EXPECT_TRUE(engine.RootGen().liveSnapshots.empty());
  EXPECT_TRUE(page.Items().empty());
  EXPECT_EQ(page.body.usedHeight, 100);
  EXPECT_FALSE(page.body.hasContent);
  EXPECT_EQ(summary.total.Count(), 2u);
  EXPECT_EQ(summary.total.Result().GetInt(), 30);
  EXPECT_EQ(engine.gen.groups.at(0).headerValue, L"East");
  EXPECT_FALSE(engine.gen.reportFooterPrinted);
}

// Snapshots count a page's items while placing only adds to them; one restored to fewer items,
// or a band taken off, leaves every other snapshot its own items all the same.
class SnapshotItems : public PaginationSnapshot {
 protected:
  SnapshotItems() {
    engine.NewPage(false);
    page = engine.RootGen().currentPage.get();
    page->CutBack(0, 0);
  }
  ZInstanceRef Place() {
    ZInstanceRef item = NewControlInstance(*engine.data->reportBody->controls.at(0));
    page->AddItem(item);
    page->AddFill(ZFillRef(new ZFillRecord));
    return item;
  }
  std::vector<ZInstanceRef> Items() const { return page->Items(); }
  // Takes the item off the page the way a removed page header is.
  void TakeOff(const ZInstanceRef& item) {
    ZAreaInstanceRef header(new ZAreaInstance(*engine.data->pageHeader));
    header->instances.push_back(item);
    page->body.headerBands.insert(page->body.headerBands.begin(), header);
    page->RemovePageHeader(engine);
  }

  ZReportPage* page = nullptr;
};

TEST_F(SnapshotItems, ComeBackInAnyOrderOfRestoring) {
  const ZInstanceRef a = Place();
  const ZSnapshotRef outer = TakeSnapshot(engine);
  const ZInstanceRef b = Place(), c = Place();
  const ZSnapshotRef inner = TakeSnapshot(engine);
  Place();
  outer->Restore();
  EXPECT_EQ(Items(), std::vector<ZInstanceRef>({a}));
  EXPECT_EQ(page->Fills().size(), 1u);
  inner->Restore();  // what the page held later
  EXPECT_EQ(Items(), std::vector<ZInstanceRef>({a, b, c}));
  EXPECT_EQ(page->Fills().size(), 3u);
}

TEST_F(SnapshotItems, SurviveABandTakenOff) {
  ASSERT_NE(engine.data->pageHeader, nullptr);
  const ZInstanceRef a = Place(), b = Place();
  const ZSnapshotRef before = TakeSnapshot(engine);
  TakeOff(a);
  EXPECT_EQ(Items(), std::vector<ZInstanceRef>({b}));
  const ZSnapshotRef after = TakeSnapshot(engine);
  const ZInstanceRef c = Place();
  before->Restore();  // puts back a copy that differs from the first item on
  EXPECT_EQ(Items(), std::vector<ZInstanceRef>({a, b}));
  after->Restore();
  EXPECT_EQ(Items(), std::vector<ZInstanceRef>({b}));
}

// Without a current page only the report's own state comes back; a page made later stays.
// Pages a failed attempt opened go with it, and the attempt's page is current again; an
// empty page the attempt dropped from the list comes back.
TEST_F(PaginationSnapshot, RestoreDropsThePagesOpenedSince) {
  ZRootGenerationState& root = engine.RootGen();
  engine.NewPage(false);
  root.currentPage->body.hasContent = true;
  engine.NewPage(false);
  const ZPageRef attempt = root.currentPage;
  attempt->body.hasContent = true;
  const ZSnapshotRef snapshot = TakeSnapshot(engine);
  engine.NewPage(true);
  root.currentPage->body.hasContent = true;
  engine.NewPage(true);
  ASSERT_EQ(root.pages.size(), 4u);
  snapshot->Restore();
  EXPECT_EQ(root.pages.size(), 2u);
  EXPECT_EQ(root.currentPage, attempt);
  EXPECT_EQ(root.pages.back(), attempt);

  // An empty current page is dropped when the next one opens.
  attempt->body.hasContent = false;
  const ZSnapshotRef onEmpty = TakeSnapshot(engine);
  engine.NewPage(true);
  ASSERT_NE(root.pages.back(), attempt);
  onEmpty->Restore();
  ASSERT_EQ(root.pages.size(), 2u);
  EXPECT_EQ(root.pages.back(), attempt);
  EXPECT_EQ(root.currentPage, attempt);
}

TEST_F(PaginationSnapshot, WithoutCurrentPage) {
  engine.gen.summariesStarted = false;
  const ZSnapshotRef snapshot = TakeSnapshot(engine);
  engine.gen.summariesStarted = true;
  engine.NewPage(false);
  snapshot->Restore();
  EXPECT_FALSE(engine.gen.summariesStarted);
  EXPECT_EQ(engine.RootGen().pages.size(), 1u);
  EXPECT_TRUE(engine.RootGen().currentPage);
}

// A guard restores on every way out unless it is disarmed.
TEST_F(PaginationSnapshot, Guard) {
  engine.NewPage(false);
  ZReportPage& page = *engine.RootGen().currentPage;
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
