#include "engine/PaginationSnapshot.h"

#include <utility>

#include "engine/Report.h"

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
    mBody = mPage->body;
  }
  root.liveSnapshots.insert(this);
}

ZPaginationSnapshot::~ZPaginationSnapshot() { mReport.get_Root()->gen.liveSnapshots.erase(this); }

void ZPaginationSnapshot::Restore() {
  if (std::exchange(mRestored, true)) return;
  if (mPage) std::swap(mPage->body, mBody);
  std::swap(mReport.gen.groups, mGroups);
  mReport.gen.reportFooterPrinted = mReportFooterPrinted;
  mReport.gen.summariesStarted = mSummariesStarted;
  for (size_t i = 0; i < mSummaries.size() && i < mReport.summaries.size(); ++i) {
    std::swap(*mReport.summaries[i], mSummaries[i]);
  }
}
