#pragma once

#include <memory>
#include <vector>

#include "controls/SummaryDescriptor.h"
#include "engine/Counted.h"
#include "engine/GenerationState.h"
#include "engine/ReportPage.h"

class ZReport;

// What a roll-back point copies of a report and its page.
struct ZSnapshotState {
  std::vector<ZGroupState> groups;
  std::vector<ZSummaryDescriptor> summaries;
  ZPageBody body;
};

// A roll-back point of page generation: the report's group and summary state, two of its
// flags, and the body of the root's current page, as they were when it was made. The root
// keeps the live ones in a registry, which layout decisions consult.
//
// Placing only adds items and fills to a page, so a snapshot keeps how many there were, not
// a copy of them. The page's own operations that take some off or put fewer back first call
// KeepSnapshotItems, and the snapshots that counted more copy theirs then.
//
// A run takes several per record, so the copied state lives in a block the root lends out
// and takes back (ZSnapshotState): copying into a block's kept vectors and texts reuses
// their room instead of allocating each time.
class ZPaginationSnapshot final : public ZCounted<ZPaginationSnapshot> {
 public:
  explicit ZPaginationSnapshot(ZReport& report);
  ~ZPaginationSnapshot();

  // Puts the saved state back by exchanging it, so a snapshot restores once; later calls do
  // nothing.
  void Restore();
  // Copies this snapshot's items and fills of the page while they are still the page's first
  // ones, unless it counted no more than that many.
  void KeepItemsBeyond(const ZReportPage& page, size_t items, size_t fills);
  // The root's current page when it was made; null without one.
  const ZReportPage* Page() const { return mPage.get(); }

 private:
  // Back to the snapshot's current page, without the pages opened since.
  void RestorePages(ZRootGenerationState& root);

  ZReport& mReport;
  std::unique_ptr<ZSnapshotState> mState;  // lent by the root, given back when destroyed
  bool mReportFooterPrinted;
  bool mSummariesStarted;
  ZPageRef mPage;  // the root's current page when made; null without one
  size_t mPageCount = 0;  // the root's pages then, and the last of them
  const ZReportPage* mLastPage = nullptr;
  std::vector<ZInstanceRef> mItems;  // the page's first items and fills, once kept
  std::vector<ZFillRef> mFills;
  size_t mItemCount = 0;
  size_t mFillCount = 0;
  bool mItemsKept = false;
  bool mRestored = false;
};

// Called by the page before its items or fills are cut back to the first `items` and
// `fills` (or changed from there on).
void KeepSnapshotItems(ZReportPage& page, size_t items, size_t fills);

using ZSnapshotRef = fbl::smart_ptr<ZPaginationSnapshot>;

inline ZSnapshotRef TakeSnapshot(ZReport& report) { return ZSnapshotRef(new ZPaginationSnapshot(report)); }

// Restores its snapshot when it goes out of scope while armed: a trial placement that must
// leave nothing behind whatever way it ends.
class ZSnapshotGuard {
 public:
  explicit ZSnapshotGuard(ZReport& report) : mSnapshot(TakeSnapshot(report)) {}
  ~ZSnapshotGuard() {
    if (mArmed) mSnapshot->Restore();
  }
  ZSnapshotGuard(const ZSnapshotGuard&) = delete;
  ZSnapshotGuard& operator=(const ZSnapshotGuard&) = delete;
  void Disarm() { mArmed = false; }

 private:
  ZSnapshotRef mSnapshot;
  bool mArmed = true;
};
