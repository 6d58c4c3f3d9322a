// Entering and leaving reports on a page, with their page headers and footers.
#include <algorithm>

#include "controls/Control.h"
#include "controls/SummaryDescriptor.h"
#include "engine/EventScripts.h"
#include "engine/GenerateArea.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"
#include "platform/shared/Saturating.h"

namespace {

// The walk starts at the parent, so a report is never its own ancestor, and a null descendant
// gives false.
bool IsAncestorOf(const ZReport& report, const ZReport* descendant) {
  for (const ZReport* r = descendant ? descendant->get_Parent() : nullptr; r; r = r->get_Parent()) {
    if (r == &report) return true;
  }
  return false;
}

// A report already on the page, or one that must not enter it: an independent sub-report
// goes on pages of its own, and the reports around it stay off those.
bool StaysOff(const ZReportPage& page, const ZReport& report) {
  // Only the last entry of the list counts. With A around B around C and C last, A and B stay off,
  // while C itself may enter a page that holds no report yet.
  const std::vector<ZReport*>& independent = report.get_Root()->RootGen().independentReports;
  if (report.gen.independent && !page.body.nestedReports.empty()) return true;
  if (!independent.empty() && IsAncestorOf(report, independent.back())) return true;
  return page.InnermostReport() == &report;
}

// Restarts only the totals whose control is evaluated at page end. AddReport calls this after
// StaysOff, so a report that is already innermost on the page keeps what it has summed so far.
void StartPageSummaries(ZReport& report) {
  for (const auto& summary : report.summaries) {
    if (summary->control && summary->control->get_EvaluationTime() == kEvaluateAtPageEnd) {
      summary->total.Restart();
    }
  }
}

// Moves the report's cursor to a record for the duration, and back.
class CursorAt {
 public:
  // With no cursor or record 0 the pointer is dropped, which tells the destructor that there is
  // nothing to move back.
  CursorAt(ZReport& report, uint32_t record) : mCursor(report.query.cursor) {
    if (!mCursor || record == 0) {
      mCursor = nullptr;
      return;
    }
    mPrevious = mCursor->get_Position();
    mCursor->put_Position(record);
  }
  ~CursorAt() {
    if (mCursor) mCursor->put_Position(mPrevious);
  }
  CursorAt(const CursorAt&) = delete;
  CursorAt& operator=(const CursorAt&) = delete;

 private:
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> mCursor;
  uint32_t mPrevious = 0;
};

}  // namespace

// Returns true when the report stays off as well as when it enters. Only a page footer that could
// not be placed gives false; the result of placing the page header is not passed on.
bool ZReportPage::AddReport(ZReport& report) {
  const ZPageRef alive = KeepAlive();
  if (StaysOff(*this, report)) return true;
  StartPageSummaries(report);
  // columnHasContent, columnStartHeights and nestedReports hold one entry per nesting level and
  // must grow and shrink together. The level is taken before the report is pushed, so the
  // outermost report gets 0.
  body.columnHasContent.push_back(false);
  body.columnStartHeights.push_back(body.usedHeight);
  report.gen.nestingLevel = static_cast<int32_t>(body.nestedReports.size());
  SetColumnIndex(body.nestedReports.size(), 0);
  body.nestedReports.push_back(&report);
  const ZReportData& data = *report.data;
  if (data.columnHeader) body.awaitingColumnHeaders.push_back(&report);

  const ZReportSettings& settings = report.settings;
  const bool titlePageHasMore = root->RootGen().pages.size() >= 2;
  const bool footerPending = !report.gen.reportFooterPrinted;
  if (data.pageHeader) {
    const bool footers = settings.pageHeaderOnFooterPages;
    // With the header barred from the title page, a root holding one page gets none. From two
    // pages on it is placed, unless the report footer has printed and footer pages are barred too.
    const bool place = settings.pageHeaderOnTitlePage ? footers || footerPending
                                                      : titlePageHasMore && (footers || footerPending);
    if (place) PlacePageHeader(*data.pageHeader);
  }
  // The start height noted above was taken before the page header. If the header moved the used
  // height from 500 to 800, the column now starts at 800.
  body.columnStartHeights.back() = body.usedHeight;

  if (root->settings.ignorePagination || !data.pageFooter) return true;
  if (!settings.pageFooterOnTitlePage && !titlePageHasMore) return true;
  if (!settings.pageFooterOnFooterPages && report.gen.reportFooterPrinted) return true;
  return PlacePageFooter(*data.pageFooter);
}

void ZReportPage::CloseReport(ZReport& report) {
  const ZPageRef alive = KeepAlive();
  const int32_t level = report.gen.nestingLevel;
  if (level < 0 || static_cast<size_t>(level) >= body.nestedReports.size()) return;
  // Innermost report first: with level 1 and three reports, k is 2 and then 1. The footers go in
  // before the lists are cut, since PlaceColumnFooterOf needs the report's level and the content
  // flags.
  for (size_t k = body.nestedReports.size(); k-- > static_cast<size_t>(level);) {
    PlaceColumnFooterOf(*body.nestedReports[k], kPlaceWithoutChecks | kStayInPlace);
    // Read before the column index is reset below, which would hide that the report had left its
    // first column.
    if (ColumnIndex(k) != 0) body.bottomColumnFootersPlaced = true;
  }
  SetColumnIndex(static_cast<size_t>(level), 0);
  for (size_t k = static_cast<size_t>(level); k < body.nestedReports.size(); ++k) {
    ZReport* leaving = body.nestedReports[k];
    // A level of -1 marks the report as off the page: a second CloseReport or a call to
    // PlaceColumnFooterOf then returns at its range check.
    leaving->gen.nestingLevel = -1;
    std::erase(body.awaitingColumnHeaders, leaving);
  }
  body.columnHasContent.resize(static_cast<size_t>(level));
  body.columnStartHeights.resize(static_cast<size_t>(level));
  body.nestedReports.resize(static_cast<size_t>(level));

  // Closing an inner report ends here. The page-end work belongs to the outermost one and runs
  // once per page; the flag is set first, so a nested call cannot start it again.
  if (level != 0 || body.lateControlsDone) return;
  body.lateControlsDone = true;
  {
    // Page-end controls are evaluated with the cursor on the page's last record. The block ends
    // before the script below, which therefore runs with the cursor back at its earlier position.
    CursorAt lastRecord(report, report.gen.pageLastRecord);
    // Evaluating a control may place nothing new, but the list is copied all the same.
    const std::vector<ZInstanceRef> items = mItems;
    for (const ZInstanceRef& item : items) {
      if (item->print && item->control().get_EvaluationTime() == kEvaluateAtPageEnd) item->control().Place(item.get());
    }
  }
  RunEventScript(report, kEventPostAddPage);
}

bool ZReportPage::PlacePageHeader(ZAreaRecord& band) {
  const ZPageRef alive = KeepAlive();
  const int32_t before = body.usedHeight;
  const ZAreaInstanceRef placed = GenerateArea(*band.report, band, kStayInPlace);
  if (!placed) return false;
  placed->reservedHeight = body.usedHeight - before;
  // Inserted at the front, so the header placed last comes first in the list.
  body.headerBands.insert(body.headerBands.begin(), placed);
  return true;
}

bool ZReportPage::PlacePageFooter(ZAreaRecord& band) {
  const ZPageRef alive = KeepAlive();
  const bool onPage = std::any_of(body.bottomBands.begin(), body.bottomBands.end(),
                                  [&band](const ZAreaInstanceRef& b) { return b->record == &band; });
  // A band has at most one footer instance on a page; asking for it again succeeds without
  // reserving more height.
  if (onPage) return true;
  ZReport& report = *band.report;
  if (report.gen.reportFooterPrinted && !report.settings.pageFooterOnFooterPages) return true;
  const int32_t before = body.usedHeight;
  int32_t footerHeight = 0;
  {
    // A trial at the current height measures the footer.
    ZSnapshotGuard trial(report);
    if (!GenerateArea(report, band, kStayInPlace)) return false;
    // Measured inside the block, while the used height still includes the trial footer.
    footerHeight = fbl::SaturatingAdd(body.usedHeight, -int64_t{before});
  }
  if (!root->settings.ignorePagination) {
    // The footer goes directly above those already reserved. With height 29700, margins of 1000
    // each, 500 reserved and a footer of 800, the used height becomes 29700 - 3300 = 26400. A
    // footer too tall for the page starts at 0.
    const int64_t below = int64_t{marginTop} + marginBottom + body.footerReserve + footerHeight;
    body.usedHeight = std::max(0, fbl::SaturatingAdd(height, -below));
  }
  const ZAreaInstanceRef placed = GenerateArea(report, band, kPlaceWithoutChecks | kStayInPlace);
  // Put back whether or not the footer was placed, so the body continues where it stood. The
  // footer takes its room through footerReserve instead, which only grows on success.
  body.usedHeight = std::max(0, before);
  if (!placed) return false;
  body.footerReserve = fbl::SaturatingAdd(body.footerReserve, footerHeight);
  placed->reservedHeight = footerHeight;
  body.bottomBands.insert(body.bottomBands.begin(), placed);
  return true;
}
