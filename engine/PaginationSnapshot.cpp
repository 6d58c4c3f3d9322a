#include "engine/PaginationSnapshot.h"

#include <algorithm>
#include <utility>

#include "engine/Report.h"

namespace {

template <class T>
std::vector<T> FirstOf(const std::vector<T>& live, size_t count) {
  return {live.begin(), live.begin() + static_cast<std::ptrdiff_t>(std::min(count, live.size()))};
}

}  // namespace

ZPaginationSnapshot::ZPaginationSnapshot(ZReport& report)
    : mReport(report),
      mGroups(report.gen.groups),
      mReportFooterPrinted(report.gen.reportFooterPrinted),
      mSummariesStarted(report.gen.summariesStarted) {
  mSummaries.reserve(report.summaries.size());
  for (const auto& summary : report.summaries) mSummaries.push_back(*summary);
  ZRootGenerationState& root = report.RootGen();
  if (root.currentPage) {
    mPage = root.currentPage;
    mBody = mPage->body;
    mItemCount = mPage->Items().size();
    mFillCount = mPage->Fills().size();
  }
  root.liveSnapshots.insert(this);
}

ZPaginationSnapshot::~ZPaginationSnapshot() { mReport.get_Root()->RootGen().liveSnapshots.erase(this); }

void ZPaginationSnapshot::KeepItemsBeyond(const ZReportPage& page, size_t items, size_t fills) {
  if (mRestored || mItemsKept || mPage.get() != &page || (mItemCount <= items && mFillCount <= fills)) return;
  mItems = FirstOf(page.Items(), mItemCount);
  mFills = FirstOf(page.Fills(), mFillCount);
  mItemsKept = true;
}

void ZPaginationSnapshot::Restore() {
  if (std::exchange(mRestored, true)) return;
  if (mPage) {
    // A copy of its own puts back items that may differ from the page's from the first on.
    if (mItemsKept) {
      mPage->PutBack(std::move(mItems), std::move(mFills));
    } else {
      mPage->CutBack(mItemCount, mFillCount);
    }
    std::swap(mPage->body, mBody);
  }
  std::swap(mReport.gen.groups, mGroups);
  mReport.gen.reportFooterPrinted = mReportFooterPrinted;
  mReport.gen.summariesStarted = mSummariesStarted;
  for (size_t i = 0; i < mSummaries.size() && i < mReport.summaries.size(); ++i) {
    std::swap(*mReport.summaries[i], mSummaries[i]);
  }
}

void KeepSnapshotItems(ZReportPage& page, size_t items, size_t fills) {
  for (ZPaginationSnapshot* snapshot : page.root->RootGen().liveSnapshots) snapshot->KeepItemsBeyond(page, items, fills);
}
