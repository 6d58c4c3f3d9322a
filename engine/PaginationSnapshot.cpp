#include "engine/PaginationSnapshot.h"

#include <algorithm>
#include <utility>

#include "engine/Report.h"

namespace {

template <class T>
std::vector<T> FirstOf(const std::vector<T>& live, size_t count) {
  return {live.begin(), live.begin() + static_cast<std::ptrdiff_t>(std::min(count, live.size()))};
}

// A block from the root's pool, or a new one; assigning into it reuses its room.
std::unique_ptr<ZSnapshotState> BorrowState(ZRootGenerationState& root) {
  if (root.snapshotStates.empty()) return std::make_unique<ZSnapshotState>();
  std::unique_ptr<ZSnapshotState> state = std::move(root.snapshotStates.back());
  root.snapshotStates.pop_back();
  return state;
}

// Back to the pool without the references it holds, so that nothing stays alive through it.
void ReturnState(ZRootGenerationState& root, std::unique_ptr<ZSnapshotState> state) {
  for (ZGroupState& group : state->groups) group.deferred.clear();
  state->body.bottomBands.clear();
  state->body.headerBands.clear();
  state->body.layoutMarks.clear();
  root.snapshotStates.push_back(std::move(state));
}

}  // namespace

ZPaginationSnapshot::ZPaginationSnapshot(ZReport& report)
    : mReport(report),
      mState(BorrowState(report.RootGen())),
      mReportFooterPrinted(report.gen.reportFooterPrinted),
      mSummariesStarted(report.gen.summariesStarted) {
  mState->groups = report.gen.groups;
  std::vector<ZSummaryDescriptor>& summaries = mState->summaries;
  summaries.resize(report.summaries.size());
  for (size_t i = 0; i < summaries.size(); ++i) summaries[i] = *report.summaries[i];
  ZRootGenerationState& root = report.RootGen();
  if (root.currentPage) {
    mPage = root.currentPage;
    mPageCount = root.pages.size();
    mLastPage = root.pages.empty() ? nullptr : root.pages.back().get();
    mState->body = mPage->body;
    mItemCount = mPage->Items().size();
    mFillCount = mPage->Fills().size();
  }
  root.liveSnapshots.push_back(this);
}

ZPaginationSnapshot::~ZPaginationSnapshot() {
  ZRootGenerationState& root = mReport.get_Root()->RootGen();
  std::vector<ZPaginationSnapshot*>& live = root.liveSnapshots;
  const auto found = std::find(live.rbegin(), live.rend(), this);  // mostly the newest
  if (found != live.rend()) live.erase(std::next(found).base());
  ReturnState(root, std::move(mState));
}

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
    std::swap(mPage->body, mState->body);
    RestorePages(mReport.RootGen());
  }
  std::swap(mReport.gen.groups, mState->groups);
  mReport.gen.reportFooterPrinted = mReportFooterPrinted;
  mReport.gen.summariesStarted = mSummariesStarted;
  std::vector<ZSummaryDescriptor>& summaries = mState->summaries;
  for (size_t i = 0; i < summaries.size() && i < mReport.summaries.size(); ++i) {
    std::swap(*mReport.summaries[i], summaries[i]);
  }
}

// While generating, pages come and go only at the end of the list (a new page; an empty
// current page dropped), so the list's end as it was tells the pages a failed attempt opened.
void ZPaginationSnapshot::RestorePages(ZRootGenerationState& root) {
  std::vector<ZPageRef>& pages = root.pages;
  while (pages.size() > mPageCount || (pages.size() == mPageCount && !pages.empty() && pages.back().get() != mLastPage)) {
    pages.pop_back();
  }
  if (pages.size() + 1 == mPageCount && mLastPage == mPage.get()) pages.push_back(mPage);
  if (root.currentPage != mPage) root.currentPage = mPage;
}

void KeepSnapshotItems(ZReportPage& page, size_t items, size_t fills) {
  for (ZPaginationSnapshot* snapshot : page.root->RootGen().liveSnapshots) snapshot->KeepItemsBeyond(page, items, fills);
}
