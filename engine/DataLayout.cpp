/*
 * Places the controls of bands on the current page and finds the next column or row when space
 * runs out. The running position is page.body.usedHeight, counted from below the top margin:
 * PlaceControl compares a control with GetFreeHeight, and PutControl records it and moves the
 * position down. Lack of space shows as a ZColumnFullException or a false result, after which
 * NextColumn of the chosen layout resets the position. Nested reports form levels, outermost
 * first, and the column index, start height and content flag of a report are kept under its level.
 */
#include "engine/DataLayout.h"

#include <algorithm>
#include <limits>

#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "engine/AreaRecord.h"
#include "engine/GenerateArea.h"
#include "engine/GenerationExceptions.h"
#include "engine/LayoutMarks.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportGeometry.h"
#include "engine/ReportPage.h"
#include "platform/shared/Saturating.h"

namespace {

bool IsDataBand(int32_t kind) {
  return kind == kKindGroupFooter || kind == kKindGroupHeader || kind == kKindReportBody;
}

// The top margins of the bands the report has open: a nested report's band content begins
// below them in a new column.
int32_t OpenMargins(const ZReport& report) {
  int64_t sum = 0;
  for (const ZAreaRecord* band : report.gen.openBands) sum += band->marginTop;
  return fbl::SaturateToInt32(sum);
}

// Each level's column header, and for the outer levels the margins of their open bands.
void PlaceHeadersFrom(ZReportPage& page, size_t from) {
  // The loop works on a copy, so it does not depend on the page's list staying unchanged while
  // headers are placed.
  const std::vector<ZReport*> reports = page.body.nestedReports;
  for (size_t level = from; level < reports.size(); ++level) {
    page.PlaceColumnHeader(*reports[level]);
    if (level + 1 == reports.size()) continue;
    const int32_t margins = OpenMargins(*reports[level]);
    page.body.usedHeight = fbl::SaturateToInt32(int64_t{page.body.usedHeight} + margins);
    NoteSpace(*reports[level], margins, 8);
  }
}

}  // namespace

// A page 1000 high with margins of 50 and 50, 600 used and 100 reserved for footers has 200 left.
// The result can be negative. Without pagination it is the largest int32, which no control height
// exceeds, so the space checks cannot fail.
int32_t ZDataLayout::GetFreeHeight(const ZReportPage& page) {
  if (page.root->settings.ignorePagination) return std::numeric_limits<int32_t>::max();
  return fbl::SaturateToInt32(int64_t{page.height} - page.marginTop - page.marginBottom - page.body.usedHeight -
                 page.body.footerReserve);
}

// The shift of the report's current column from its first. With width 300 and spacing 20, column 2
// starts at 640. In the label branch columns run from right to left: on a page 1000 wide with a
// left margin of 50, column 1 is at 1000 - 100 - 300 - 320 = 280. A report with a negative level
// gets 0.
int32_t ZDataLayout::GetColumnOffset(const ZReportPage& page, ZReport& report) {
  const int32_t level = report.gen.nestingLevel;
  if (level < 0) return 0;
  const int64_t width = GetBodyWidth(report);
  const int64_t spacing = report.settings.columnSpacing;
  const int64_t column = static_cast<size_t>(level) < ZReportPage::kColumnLevels ? page.ColumnIndex(level) : 0;
  if (report.get_MultiPageOwner() && report.settings.labelReport) {
    return fbl::SaturateToInt32(int64_t{page.width} - 2 * int64_t{page.marginLeft} - width - (spacing + width) * column);
  }
  return fbl::SaturateToInt32((spacing + width) * column);
}

// A report that has left the page (a sub-report placing its report footer after closing) is
// where its parents stand: the footer follows the parent into its next column.
int32_t ZDataLayout::GetReportsOffset(const ZReportPage& page, ZReport& report) {
  int32_t level = report.gen.nestingLevel;
  for (const ZReport* up = report.get_Parent(); level < 0 && up; up = up->get_Parent()) level = up->gen.nestingLevel;
  int64_t offset = 0;
  // Offsets add up from the outermost level inwards: a parent shifted by 320 and a nested report
  // shifted by 110 give 430.
  for (int32_t k = 0; k <= level && static_cast<size_t>(k) < page.body.nestedReports.size(); ++k) {
    offset += GetColumnOffset(page, *page.body.nestedReports[k]);
  }
  return fbl::SaturateToInt32(offset);
}

void ZDataLayout::PlaceControl(ZReportPage& page, ZAreaRecord& band, ZControl& control, ZControlInstance& instance,
                               uint32_t flags) {
  ZReport& report = *band.report;
  // The order matters: the pre-place step runs first, then immediate evaluation, and only then are
  // printing and height asked for, so both can depend on the evaluated content.
  control.RunPrePlace(&instance);
  const int evaluation = control.get_EvaluationTime();
  if (evaluation == kEvaluateNow) {
    control.Place(&instance);
  } else if (evaluation == kEvaluateAtGroupEnd && band.groupIndex >= 0 &&
             static_cast<size_t>(band.groupIndex) < report.gen.groups.size()) {
    // The instance is noted in its group before the print test, so it is on the deferred list even
    // if nothing is put on the page here.
    report.gen.groups[band.groupIndex].deferred.emplace_back(&instance);
  }
  if (!control.EvaluatePrint(&instance, 0)) return;
  instance.height = control.get_RecordHeight(&instance);
  // Only a positive height is checked, so a control without height can still go on a full page.
  if (!(flags & kPlaceWithoutChecks) && instance.height > 0 && instance.height > GetFreeHeight(page)) {
    throw ZColumnFullException(page.NextY(), control.GetQualifiedName());
  }
  PutControl(page, band, instance);
}

// The horizontal place comes from the design plus the column offsets, but the vertical one is the
// running position: with a top margin of 50, 200 used and a height of 30, y is 250 and the used
// height becomes 230. A negative height moves the position back up, though not above 0.
void ZDataLayout::PutControl(ZReportPage& page, ZAreaRecord& band, ZControlInstance& instance) {
  ZReport& report = *band.report;
  int64_t x = int64_t{report.gen.horizontalOrigin} + instance.control().get_Position().x + GetReportsOffset(page, report);
  if (page.root->settings.labelReport) x += page.marginLeft;
  instance.x = fbl::SaturateToInt32(x);
  instance.y = fbl::SaturateToInt32(int64_t{page.marginTop} + page.body.usedHeight);
  page.body.usedHeight = std::max(0, fbl::SaturateToInt32(int64_t{page.body.usedHeight} + instance.height));
  page.MarkContent(band);
  page.root->RootGen().somethingPlaced = true;
  page.AddItem(ZInstanceRef(&instance));
}

bool ZDataLayout::CheckSpace(ZReportPage& page, ZAreaRecord& band) {
  const int32_t kind = band.Kind();
  if (page.root->settings.ignorePagination || kind == kKindColumnFooter || kind == kKindPageFooter ||
      kind == kKindLastPageFooter) {
    return true;
  }
  // The trial below places the column footers of the reports on the page; without any, it
  // would take a roll-back point for nothing.
  const std::vector<ZReport*>& reports = page.body.nestedReports;
  if (std::none_of(reports.begin(), reports.end(), [](const ZReport* r) { return r->data->columnFooter; })) return true;
  ZSnapshotGuard trial(*band.report);
  std::vector<bool>& content = page.body.columnHasContent;
  // The innermost column is marked as filled, as it would be once the data band is in it, so the
  // footers are tried under that condition.
  if (!content.empty() && IsDataBand(kind)) content.back() = true;
  return page.PlaceColumnFooters();
}

void ZDataLayout::FinishArea(ZAreaInstance& instance) {
  ZAreaRecord& band = *instance.record;
  ZReport& report = *band.report;
  ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
  if (page && band.Kind() == kKindReportHeader && !page->body.columnStartHeights.empty()) {
    // Later columns of this report return to this height, so they begin below the report header
    // instead of beside it.
    page->body.columnStartHeights.back() = page->body.usedHeight;
  }
  for (size_t i = 0; i < band.controls.size(); ++i) {
    // The instance list runs parallel to band.controls, so one index serves both. This has to
    // happen before the page change below.
    if (band.controls[i]->get_EvaluationTime() == kEvaluateAfterBand) band.controls[i]->Place(instance.instances[i].get());
  }
  if (band.onSeparatePage && !report.get_Root()->settings.ignorePagination) report.NewPage(true);
  band.strip->RunPostPlace();
}

// An open keep-together block on any level forbids a column change. Both NextColumn methods call
// this before they alter column indexes or heights, so the exception leaves those as they were.
void ZDataLayout::ThrowInsideKeepTogether(const ZReportPage& page) {
  for (const ZReport* report : page.body.nestedReports) {
    if (report->gen.blockSnapshot) throw ZKeepTogetherException();
  }
}

int32_t ZDataLayout::FindLevelWithNextColumn(const ZReportPage& page) {
  for (size_t k = page.body.nestedReports.size(); k-- > 0;) {
    const uint32_t count = page.body.nestedReports[k]->gen.columnCount;
    // The search goes from the innermost level outwards, so a nested report uses up its own
    // columns before its parent moves on. The test for a count above 0 also keeps the unsigned
    // count - 1 from wrapping round.
    if (count > 0 && page.ColumnIndex(k) < count - 1) return static_cast<int32_t>(k);
  }
  return -1;
}

void ZDataLayout::OpenNextColumn(ZReportPage& page, int32_t level) {
  ZPageBody& body = page.body;
  const size_t k = static_cast<size_t>(level);
  // Footers go from the innermost level out to the given one: with three levels and level 1, those
  // of 2 and then 1. The column indexes must still be the old ones here, because they decide where
  // the footers land.
  for (size_t l = body.nestedReports.size(); l-- > k;) {
    ZReport& report = *body.nestedReports[l];
    if (!page.PlaceColumnFooterOf(report, kPlaceWithoutChecks | kStayInPlace)) {
      throw ZColumnFullException(page.NextY(), L"column footer from " + report.get_Name());
    }
  }
  if (k == 0) body.bottomColumnFootersPlaced = false;
  // The row ends below the column being left, whichever layout leaves it: a nested report in
  // columns that runs on into its parent's next column of a row leaves that row too.
  page.rowEnd = std::max(page.rowEnd, body.usedHeight);
  page.SetColumnIndex(k, page.ColumnIndex(k) + 1);
  // Levels further in start again at their first column inside the new column of their parent.
  for (size_t l = k + 1; l < body.nestedReports.size(); ++l) {
    body.columnHasContent[l] = false;
    page.SetColumnIndex(l, 0);
  }
  // Back up to where the columns of this level begin; the headers then follow from that height.
  body.usedHeight = std::max(0, body.columnStartHeights[k]);
  body.columnHasContent[k] = false;
  PlaceHeadersFrom(page, k);
}

// More than a query: it places the column headers of the open levels, which moves the position,
// and starts the row end from the result. Calling it again would try to place them again.
int32_t ZDataLayout::GetUsedHeight(ZReportPage& page) {
  PlaceHeadersFrom(page, 0);
  page.rowEnd = page.body.usedHeight;
  return page.body.usedHeight;
}

// Returns null when no fill was recorded, which does not mean that no space was taken: an
// invisible colour or the report's own background still moves the position.
ZFillRef ZDataLayout::AddSpace(ZReportPage& page, int32_t height, const LT::LColor& color) {
  if (height < 1) return nullptr;
  ZFillRef fill;
  if (color.transparency < 255 && color != GetReportBackColor(*page.root)) {
    fill = ZFillRef(new ZFillRecord);
    fill->color = color;
    // The fill is cut to the free height but the position moves by the full one: with 40 free and
    // 60 asked for, the fill is 40 high and the used height grows by 60.
    fill->height = std::min(GetFreeHeight(page), height);
    fill->y = fbl::SaturateToInt32(int64_t{page.marginTop} + page.body.usedHeight);
    if (ZReport* inner = page.InnermostReport()) {
      fill->width = GetBodyWidth(*inner);
      fill->x = fbl::SaturateToInt32(int64_t{GetColumnOffset(page, *inner)} + GetBodyLeft(*inner) + inner->gen.horizontalOrigin);
    } else {
      fill->width = fbl::SaturateToInt32(int64_t{page.width} - page.marginRight - page.marginLeft);
      fill->x = 0;
    }
    page.AddFill(fill);
  }
  page.body.usedHeight = std::max(0, fbl::SaturateToInt32(int64_t{page.body.usedHeight} + height));
  return fill;
}

// The pending headers, last first, all under one roll-back point.
bool ZDataLayout::ColumnHeadersFit(ZReport& report) {
  ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
  if (!page || page->body.awaitingColumnHeaders.empty()) return true;
  const ZSnapshotRef snapshot = TakeSnapshot(report);
  // Copied because placing headers may change the waiting list. Either way of failing restores the
  // snapshot, so headers placed before the failing one are undone too.
  const std::vector<ZReport*> pending = page->body.awaitingColumnHeaders;
  try {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
      if (!page->PlaceColumnHeader(**it)) {
        snapshot->Restore();
        return false;
      }
    }
  } catch (const ZColumnFullException&) {
    snapshot->Restore();
    return false;
  }
  return true;
}

bool ZDataLayout::PlaceColumnHeaders(ZAreaRecord& band, uint32_t flags) {
  if (!IsDataBand(band.Kind())) return true;
  ZReport& report = *band.report;
  // With this flag the caller only learns whether the headers fit; no column or page is changed
  // for them.
  if (flags & kStayInPlace) return ColumnHeadersFit(report);
  while (!ColumnHeadersFit(report)) {
    ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
    if (page && NextColumn(*page)) continue;
    // Reached when no column is left. A fresh page is tried once; headers that do not fit even
    // there are logged and the result is still true, which keeps the loop from opening pages
    // without end.
    report.NewPage(true);
    if (!ColumnHeadersFit(report)) report.LogError(L"Column header(s) too big to fit in page!");
    break;
  }
  return true;
}

// False means that no level has a column left and nothing was changed, so the caller has to go to
// a new page.
bool ZDataLayout_Columns::NextColumn(ZReportPage& page) {
  ThrowInsideKeepTogether(page);
  const int32_t level = FindLevelWithNextColumn(page);
  if (level < 0) return false;
  OpenNextColumn(page, level);
  return true;
}

// Moves to the next column of the row, or else to a new row below the lowest point reached by the
// columns so far. False means that the page can take no further row.
bool ZDataLayout_Rows::NextColumn(ZReportPage& page) {
  if (GetFreeHeight(page) < 1) return false;
  ThrowInsideKeepTogether(page);
  ZPageBody& body = page.body;
  page.rowEnd = std::max(page.rowEnd, body.usedHeight);
  const int32_t level = FindLevelWithNextColumn(page);
  if (level >= 0) {
    OpenNextColumn(page, level);
    return true;
  }
  // A row that holds nothing (a band too big for any row failed at its top) would only give
  // way to another empty row one unit lower, as many times as the page has units.
  const int32_t rowStart = body.columnStartHeights.empty() ? body.usedHeight : body.columnStartHeights.front();
  const bool content = std::any_of(body.columnHasContent.begin(), body.columnHasContent.end(), [](bool b) { return b; });
  if (page.rowEnd <= rowStart || (page.rowEnd == rowStart + 1 && !content)) return false;
  // With a row end of 350 the new row starts at 350, each level returns to column 0 with that
  // start height, and rowEnd becomes 351. That one unit is what the test above allows for when it
  // looks for an empty row.
  body.usedHeight = std::max(0, page.rowEnd);
  page.rowEnd = body.usedHeight + 1;
  for (size_t k = 0; k < body.nestedReports.size(); ++k) {
    page.SetColumnIndex(k, 0);
    body.columnHasContent[k] = false;
    body.columnStartHeights[k] = body.usedHeight;
  }
  return true;
}

// Steps to the next column once a band instance is done, so that what follows goes beside it. A
// false result is ignored, as the position then simply stays where it is.
void ZDataLayout_Rows::FinishPage(ZAreaInstance& instance) {
  ZReportPage* page = instance.record->report->get_Root()->RootGen().currentPage.get();
  if (!page) return;
  try {
    NextColumn(*page);
  } catch (const ZColumnFullException&) {
    // The next record finds the page full and moves on by itself.
  }
}

// Both layout objects are shared by the reports that use them, so whatever belongs to one run has
// to live in the page or the report. Any setting other than 1 gives the column layout.
I_ZDataLayout& GetDataLayout(const ZReport& report) {
  static ZDataLayout_Columns columns;
  static ZDataLayout_Rows rows;
  if (report.settings.columnLayout == 1) return rows;
  return columns;
}
