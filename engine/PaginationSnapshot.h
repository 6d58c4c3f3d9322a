#pragma once

#include <vector>

#include "controls/SummaryDescriptor.h"
#include "engine/Counted.h"
#include "engine/GenerationState.h"
#include "engine/ReportPage.h"

class ZReport;

// A roll-back point of page generation: the report's group and summary state, two of its
// flags, and the body of the root's current page, as they were when it was made. The root
// keeps the live ones in a registry, which layout decisions consult.
class ZPaginationSnapshot final : public ZCounted<ZPaginationSnapshot> {
 public:
  explicit ZPaginationSnapshot(ZReport& report);
  ~ZPaginationSnapshot();

  // Puts the saved state back by exchanging it, so a snapshot restores once; later calls do
  // nothing.
  void Restore();

 private:
  ZReport& mReport;
  std::vector<ZGroupState> mGroups;
  bool mReportFooterPrinted;
  bool mSummariesStarted;
  std::vector<ZSummaryDescriptor> mSummaries;
  ZPageRef mPage;  // the root's current page when made; null without one
  ZPageBody mBody;
  bool mRestored = false;
};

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
