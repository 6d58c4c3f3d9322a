// Column headers and footers of the reports on a page.
#include <algorithm>

#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "engine/GenerateArea.h"
#include "engine/GenerationExceptions.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

namespace {

bool IsGeneratingPageBand(const ZReport& report) {
  const int32_t kind = GetCurrentAreaType(report);
  return kind == kKindPageHeader || kind == kKindPageFooter;
}

bool IsGeneratingDataBand(const ZReport& report) {
  const int32_t kind = GetCurrentAreaType(report);
  return kind == kKindGroupFooter || kind == kKindGroupHeader || kind == kKindReportBody;
}

}  // namespace

// True also means there was nothing to place: no footer, a report that is off the page, or no
// content at its level or deeper. With content flags {true, false, false}, a report at level 1
// gets no footer.
bool ZReportPage::PlaceColumnFooterOf(ZReport& report, uint32_t flags) {
  const ZPageRef alive = KeepAlive();
  ZAreaRecord* footer = report.data->columnFooter;
  const int32_t level = report.gen.nestingLevel;
  if (!footer || level < 0 || static_cast<size_t>(level) >= body.nestedReports.size()) return true;
  const bool content = std::any_of(body.columnHasContent.begin() + level, body.columnHasContent.end(),
                                   [](bool has) { return has; });
  if (!content) return true;
  return static_cast<bool>(GenerateArea(report, *footer, flags));
}

bool ZReportPage::PlaceColumnFooters() {
  const ZPageRef alive = KeepAlive();
  // Copied: placing a footer can change who is on the page.
  const std::vector<ZReport*> reports = body.nestedReports;
  // Innermost report first, stopping at the first footer that does not fit. A report that is just
  // generating its page header or footer is passed over.
  for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
    if (IsGeneratingPageBand(**it)) continue;
    if (!PlaceColumnFooterOf(**it, kStayInPlace)) return false;
  }
  return true;
}

bool ZReportPage::PlaceColumnHeader(ZReport& report) {
  const ZPageRef alive = KeepAlive();
  // Outside a data band this succeeds without placing anything, and the report stays in the
  // waiting list for a later call.
  if (!IsGeneratingDataBand(report)) return true;
  std::erase(body.awaitingColumnHeaders, &report);
  ZAreaRecord* header = report.data->columnHeader;
  if (!header) return true;
  // Taken before the attempt, so the exception below reports the height at which the header was
  // tried.
  const int32_t y = NextY();
  if (GenerateArea(report, *header, kStayInPlace)) {
    body.columnHeadersPlaced = true;
    return true;
  }
  // With a live snapshot the failure is thrown. Otherwise a paginated page is marked full by
  // raising its used height to the page height, and the caller gets false.
  if (!root->RootGen().liveSnapshots.empty()) throw ZColumnFullException(y, header->GetAreaName());
  if (!root->settings.ignorePagination) body.usedHeight = height;
  return false;
}
