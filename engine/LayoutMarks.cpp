/*
 * Appends debugging marks to the body of the page being generated. Each Note function asks
 * MarkedPage for that page and gives up at null, so with the layout display off a call costs one
 * lookup. Band starts and spaces take their line from At, which measures the report's column
 * through ReportLeftOnPage; links and splits bring their own coordinates. Add then stamps the mark
 * with the open band and stores it, so marks stand in call order.
 */
#include "engine/LayoutMarks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "LT/props/PropertyKeys.h"
#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "engine/AreaRecord.h"
#include "engine/DataLayout.h"
#include "engine/Report.h"
#include "engine/ReportGeometry.h"
#include "engine/ReportPage.h"
#include "platform/shared/Saturating.h"

namespace {

ZReportPage* MarkedPage(ZReport& report) {
  ZReport& root = *report.get_Root();
  return root.showLayout ? root.RootGen().currentPage.get() : nullptr;
}

// Tags the mark with the band instance the report is placing.
void Add(ZReport& report, ZReportPage& page, ZLayoutMark mark) {
  // The innermost open band is the last one. The mark keeps serial 0 when no band is open or the
  // band has no instance yet.
  const std::vector<ZAreaRecord*>& open = report.gen.openBands;
  if (!open.empty() && open.back()->lastInstance) mark.band = open.back()->lastInstance->serial;
  page.body.layoutMarks.push_back(std::move(mark));
}

// The report's column on the page: x0 and x1, and y where the page stands.
ZLayoutMark At(ZReport& report, const ZReportPage& page, ZLayoutMark::Kind kind) {
  ZLayoutMark mark;
  mark.kind = kind;
  const int32_t x0 = ReportLeftOnPage(report);
  const int32_t y = page.NextY();
  mark.from = LT::LPoint(x0, y);
  // The right end is the last unit inside the column: x0 100 with a width of 500 gives 599.
  mark.to = LT::LPoint(fbl::SaturatingAdd(x0, int64_t{GetBodyWidth(report)} - 1), y);
  return mark;
}

}  // namespace

int32_t ReportLeftOnPage(ZReport& report) {
  const ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
  // Unlike the Note functions this ignores showLayout; without a current page the answer is 0.
  if (!page) return 0;
  // Summed in 64 bits, then clamped, so large offsets cannot wrap around.
  return fbl::SaturateToInt32(int64_t{page->marginLeft} + report.gen.horizontalOrigin +
                              GetDataLayout(report).GetReportsOffset(*page, report));
}

void NoteBandStart(ZReport& report, const ZAreaRecord& band) {
  ZReportPage* page = MarkedPage(report);
  if (!page) return;
  ZLayoutMark mark = At(report, *page, ZLayoutMark::kBandStart);
  mark.text = GetControlTypeDisplayName(band.Kind());
  const LT::LSceneProperty* name = report.HasReportBand() ? report.BandProperty(LT::key::name) : nullptr;
  // Only a nested report adds its name: one named "Orders" appends " (Orders)" to the band's kind.
  if (report.get_Parent() && name) mark.text += L" (" + name->GetString() + L")";
  mark.height = band.marginTop;
  Add(report, *page, std::move(mark));
}

void NoteAnchorLink(ZReport& report, const LT::LPoint& part, const LT::LPoint& anchor) {
  ZReportPage* page = MarkedPage(report);
  if (!page) return;
  ZLayoutMark mark;
  mark.kind = ZLayoutMark::kAnchorLink;
  mark.from = part;
  mark.to = anchor;
  Add(report, *page, std::move(mark));
}

void NoteSpace(ZReport& report, int32_t height, int32_t type) {
  ZReportPage* page = MarkedPage(report);
  // Spaces without height are dropped, as are those on a page whose body holds no nested reports.
  if (!page || height < 1 || page->body.nestedReports.empty()) return;
  ZLayoutMark mark = At(report, *page, ZLayoutMark::kSpace);
  mark.height = height;
  mark.type = type;
  Add(report, *page, std::move(mark));
}

void NoteSplit(ZReport& report, const std::wstring& text, int32_t y) {
  ZReportPage* page = MarkedPage(report);
  if (!page) return;
  ZLayoutMark mark;
  mark.kind = ZLayoutMark::kSplit;
  // What did not fit may have been placed below the page's end: the mark shows where the
  // body ends then, with room for its text below the line.
  const int64_t bodyEnd = int64_t{page->height} - page->marginBottom - page->body.footerReserve;
  // With height 1000, bottom margin 50 and footer reserve 30 the body ends at 920: a y of 950 is
  // drawn at 904, a y of 700 stays.
  mark.from = LT::LPoint(0, fbl::SaturateToInt32(std::min<int64_t>(y, bodyEnd - 16)));
  mark.text = text;
  Add(report, *page, std::move(mark));
}
