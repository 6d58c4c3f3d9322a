/*
 * Keeps the instances and fills placed on one output page, and takes bands off again when
 * generation steps back. Size and margins are copied from the layout report when the page is made,
 * so later set-up changes do not reach it. Methods that change the item and fill lists call
 * KeepSnapshotItems first, while the old lists are still whole, with the first positions that may
 * change. Removing a header or footer first drops the band from its list and corrects the reserved
 * height, then lets TakeOff close the gap.
 */
#include "engine/ReportPage.h"

#include <algorithm>
#include <limits>

#include "controls/ControlKinds.h"
#include "engine/AreaRecord.h"
#include "engine/GenerateArea.h"
#include "engine/PaginationSnapshot.h"
#include "engine/ReportData.h"
#include "engine/Report.h"
#include "platform/shared/Saturating.h"

namespace {

ZReport& LayoutReportOf(ZReport& starter) {
  ZReport& root = *starter.get_Root();
  // The independent report added last sets the paper; without one the root does.
  const std::vector<ZReport*>& independent = root.RootGen().independentReports;
  return independent.empty() ? root : *independent.back();
}

// The shift of a nesting level's byte in the packed column indices.
unsigned ColumnShift(size_t level) {
  // The outermost level gets the highest byte and the last level shift 0, so comparing two packed
  // values compares outer columns first. Levels past the last share its byte.
  return 8u * static_cast<unsigned>(ZReportPage::kColumnLevels - 1 - std::min(level, ZReportPage::kColumnLevels - 1));
}

}  // namespace

ZReportPage::ZReportPage(ZReport& starter)
    : layoutReport(&LayoutReportOf(starter)), root(starter.get_Root()) {
  const ZPageSetup& setup = layoutReport->pageSetup;
  marginBottom = setup.bottomMargin;
  marginLeft = setup.leftMargin;
  marginRight = setup.rightMargin;
  marginTop = setup.topMargin;
  int64_t paperWidth = 0;
  int64_t paperHeight = 0;
  setup.GetOrientedSize(paperWidth, paperHeight);
  width = fbl::SaturateToInt32(paperWidth);
  height = fbl::SaturateToInt32(paperHeight);
  // Zero-based: the count of pages already listed when this one is made, so the first page gets 0.
  index = static_cast<int32_t>(root->RootGen().pages.size());
}

int32_t ZReportPage::GetHeight() const {
  // Without pagination the page is as tall as its content: the top margin plus the height used,
  // whatever the paper.
  if (root->settings.ignorePagination) return fbl::SaturateToInt32(int64_t{marginTop} + body.usedHeight);
  return height;
}

int32_t ZReportPage::NextY() const { return fbl::SaturatingAdd(marginTop, body.usedHeight); }

ZPagePosition ZReportPage::GetPagePosition() const { return {body.columnIndices, index, body.usedHeight}; }

uint32_t ZReportPage::ColumnIndex(size_t level) const {
  return static_cast<uint32_t>((body.columnIndices >> ColumnShift(level)) & 0xFF);
}

void ZReportPage::SetColumnIndex(size_t level, uint32_t columnIndex) {
  const unsigned shift = ColumnShift(level);
  const uint64_t value = std::min(columnIndex, kMaxColumnIndex);
  // The level's byte is cleared before the new value goes in, leaving the other levels as they
  // were. The cap comes before the shift, since a value over 0xFF would spill into the next outer
  // level.
  body.columnIndices = (body.columnIndices & ~(uint64_t{0xFF} << shift)) | (value << shift);
}

ZReport* ZReportPage::InnermostReport() const {
  return body.nestedReports.empty() ? nullptr : body.nestedReports.back();
}

void ZReportPage::MarkContent(const ZAreaRecord& band) {
  // Only these kinds count as content; a page holding nothing but page or column headers and
  // footers stays without it.
  switch (band.Kind()) {
    case kKindGroupFooter:
    case kKindGroupHeader:
    case kKindReportBody:
    case kKindReportHeader:
    case kKindReportFooter:
      break;
    default:
      return;
  }
  if (body.hasContent) return;
  // Bands that a page header or footer places (a sub-report inside one) are no content.
  for (ZReport* report = band.report; report; report = report->get_Parent()) {
    const int32_t kind = GetCurrentAreaType(*report);
    if (kind == kKindPageHeader || kind == kKindPageFooter) return;
  }
  body.hasContent = true;
}

namespace {

template <class Ref>
bool Holds(const std::vector<Ref>& list, const Ref& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

}  // namespace

// Removes the band's strip, instances and fills, then moves up by `lift` whatever starts at or
// below the band's top. With the band at 300 and a lift of 80, an item at 500 goes to 420 and one
// at 290 stays. With `keepBottom`, members of the bottom bands keep their place.
void ZReportPage::TakeOff(const ZAreaInstance& band, int32_t lift, bool keepBottom) {
  KeepSnapshotItems(*this, 0, 0);
  std::erase_if(mItems, [&band](const ZInstanceRef& item) { return item == band.strip || Holds(band.instances, item); });
  std::erase_if(mFills, [&band](const ZFillRef& fill) { return Holds(band.fills, fill); });
  const auto inBottomBand = [this, keepBottom](auto member) {
    return keepBottom && std::any_of(body.bottomBands.begin(), body.bottomBands.end(), member);
  };
  for (const ZInstanceRef& item : mItems) {
    if (item->y < band.startY) continue;
    if (!inBottomBand([&item](const ZAreaInstanceRef& b) { return Holds(b->instances, item); })) item->y -= lift;
  }
  for (const ZFillRef& fill : mFills) {
    if (fill->y < band.startY) continue;
    if (!inBottomBand([&fill](const ZAreaInstanceRef& b) { return Holds(b->fills, fill); })) fill->y -= lift;
  }
  // Layout marks know their band only by serial number, so they are matched by that and not by
  // reference.
  std::erase_if(body.layoutMarks, [&band](const ZLayoutMark& mark) { return mark.band == band.serial; });
  for (ZLayoutMark& mark : body.layoutMarks) {
    if (mark.from.y < band.startY) continue;
    if (inBottomBand([&mark](const ZAreaInstanceRef& b) { return b->serial == mark.band; })) continue;
    // Both ends move by the same amount, so the mark keeps its length.
    mark.from.y -= lift;
    mark.to.y -= lift;
  }
}

void ZReportPage::CutBack(size_t items, size_t fills) {
  KeepSnapshotItems(*this, items, fills);
  // The minimum keeps resize from growing a list with empty references when it is already shorter
  // than asked.
  mItems.resize(std::min(items, mItems.size()));
  mFills.resize(std::min(fills, mFills.size()));
}

void ZReportPage::TakeOffItem(const ZInstanceRef& item) {
  const auto found = std::find(mItems.begin(), mItems.end(), item);
  // An item that is not on this page changes nothing, and the snapshots are left alone.
  if (found == mItems.end()) return;
  KeepSnapshotItems(*this, static_cast<size_t>(found - mItems.begin()), mFills.size());
  mItems.erase(found);
}

void ZReportPage::PutBack(std::vector<ZInstanceRef> items, std::vector<ZFillRef> fills) {
  KeepSnapshotItems(*this, 0, 0);
  mItems = std::move(items);
  mFills = std::move(fills);
}

void ZReportPage::RemovePageFooter(ZReport& report) {
  const ZReportData& data = *report.data;
  const auto found = std::find_if(body.bottomBands.begin(), body.bottomBands.end(), [&data](const ZAreaInstanceRef& b) {
    return b->record == data.pageFooter || b->record == data.lastPageFooter;
  });
  if (found == body.bottomBands.end()) return;
  // The copy is needed because the erase below invalidates `found`, while the band's height and
  // members are still read afterwards.
  const ZAreaInstanceRef band = *found;
  body.bottomBands.erase(found);
  body.footerReserve -= band->reservedHeight;
  // A footer's space comes out of the footer reserve, not the used height, and bottom bands at or
  // below its top move too.
  TakeOff(*band, band->reservedHeight, false);
}

void ZReportPage::RemovePageHeader(ZReport& report) {
  const ZAreaRecord* header = report.data->pageHeader;
  const auto found = std::find_if(body.headerBands.begin(), body.headerBands.end(),
                                  [header](const ZAreaInstanceRef& b) { return b->record == header; });
  // A report without a page header must leave here, whatever the search for a null record found.
  if (!header || found == body.headerBands.end()) return;
  const ZAreaInstanceRef band = *found;
  body.headerBands.erase(found);
  // Lowering the used height also moves NextY up, so the next band fills the space the header
  // left.
  body.usedHeight = std::max(0, body.usedHeight - band->reservedHeight);
  // Bottom bands stay where they are, since the space was freed at the top of the page.
  TakeOff(*band, band->reservedHeight, true);
}
