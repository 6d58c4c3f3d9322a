#include "engine/PaginationSnapshot.h"

#include <algorithm>
#include <utility>

#include "engine/Report.h"

namespace {

// A page body's items and fills, moved out while the rest of it is copied and put back
// whatever happens.
class StItemsSetAside {
 public:
  explicit StItemsSetAside(ZPageBody& body)
      : mBody(body), mItems(std::move(body.items)), mFills(std::move(body.fills)) {}
  ~StItemsSetAside() {
    mBody.items = std::move(mItems);
    mBody.fills = std::move(mFills);
  }
  StItemsSetAside(const StItemsSetAside&) = delete;
  StItemsSetAside& operator=(const StItemsSetAside&) = delete;

 private:
  ZPageBody& mBody;
  std::vector<ZInstanceRef> mItems;
  std::vector<ZFillRef> mFills;
};

template <class T>
void KeepFirst(std::vector<T>& kept, const std::vector<T>& live, size_t count) {
  kept.assign(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(std::min(count, live.size())));
}

}  // namespace

ZPaginationSnapshot::ZPaginationSnapshot(ZReport& report)
    : mReport(report),
      mGroups(report.gen.groups),
      mReportFooterPrinted(report.gen.reportFooterPrinted),
      mSummariesStarted(report.gen.summariesStarted) {
  mSummaries.reserve(report.summaries.size());
  for (const auto& summary : report.summaries) mSummaries.push_back(*summary);
  ZGenerationState& root = report.get_Root()->gen;
  if (root.currentPage) {
    mPage = root.currentPage;
    ZPageBody& live = mPage->body;
    mItemCount = live.items.size();
    mFillCount = live.fills.size();
    const StItemsSetAside aside(live);
    mBody = live;
  }
  root.liveSnapshots.insert(this);
}

ZPaginationSnapshot::~ZPaginationSnapshot() { mReport.get_Root()->gen.liveSnapshots.erase(this); }

void ZPaginationSnapshot::KeepItemsBeyond(const ZReportPage& page, size_t items, size_t fills) {
  if (mRestored || mItemsKept || mPage.get() != &page || (mItemCount <= items && mFillCount <= fills)) return;
  KeepFirst(mBody.items, page.body.items, mItemCount);
  KeepFirst(mBody.fills, page.body.fills, mFillCount);
  mItemsKept = true;
}

void ZPaginationSnapshot::Restore() {
  if (std::exchange(mRestored, true)) return;
  if (mPage) {
    ZPageBody& live = mPage->body;
    // A copy of its own puts back items that may differ from the page's from the first on.
    KeepSnapshotItems(*mPage, mItemsKept ? 0 : mItemCount, mItemsKept ? 0 : mFillCount);
    if (!mItemsKept) {
      live.items.resize(std::min(mItemCount, live.items.size()));
      live.fills.resize(std::min(mFillCount, live.fills.size()));
      mBody.items = std::move(live.items);
      mBody.fills = std::move(live.fills);
    }
    std::swap(live, mBody);
  }
  std::swap(mReport.gen.groups, mGroups);
  mReport.gen.reportFooterPrinted = mReportFooterPrinted;
  mReport.gen.summariesStarted = mSummariesStarted;
  for (size_t i = 0; i < mSummaries.size() && i < mReport.summaries.size(); ++i) {
    std::swap(*mReport.summaries[i], mSummaries[i]);
  }
}

void KeepSnapshotItems(ZReportPage& page, size_t items, size_t fills) {
  for (ZPaginationSnapshot* snapshot : page.root->gen.liveSnapshots) snapshot->KeepItemsBeyond(page, items, fills);
}
