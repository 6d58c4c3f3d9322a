/*
 * Works out where a report's column lies across the page and warns when content reaches too far.
 * The left edge and width are kept in the report's generation state, where -1 in either means they
 * must be computed. They come from the label width, from the bands of a multi-column report, or
 * from the paper less its margins, in that order. A nested report may ask its parent for a width,
 * so one call can climb the chain of parents. The paper warning builds on the same values and on
 * the column count.
 */
#include "engine/ReportGeometry.h"

#include <algorithm>
#include <limits>
#include <string>

#include "LT/props/PropertyKeys.h"
#include "engine/AreaRecord.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

// A multi-column report's column is as wide as the widest band content.
void ComputeFromBands(ZReport& report) {
  ZGenerationState& gen = report.gen;
  const ZReportData& data = *report.data;
  std::vector<ZAreaRecord*> bands = {data.columnHeader, data.columnFooter};
  bands.insert(bands.end(), data.groupFooters.begin(), data.groupFooters.end());
  bands.insert(bands.end(), data.groupHeaders.begin(), data.groupHeaders.end());
  // The maximum serves as a mark for "no band seen"; if it survives the loop, the page's left
  // margin is used instead.
  int32_t left = std::numeric_limits<int32_t>::max();
  int32_t width = -1;
  if (data.reportBody) {
    left = data.reportBody->contentLeft;
    width = data.reportBody->contentWidth;
  }
  for (const ZAreaRecord* band : bands) {
    if (!band) continue;
    // Left and width are taken separately and may come from different bands: a body at 100, 500
    // wide, and a group header at 80, 300 wide, give left 80 and width 500.
    left = std::min(left, band->contentLeft);
    width = std::max(width, band->contentWidth);
  }
  gen.bodyLeft = left == std::numeric_limits<int32_t>::max() ? report.pageSetup.leftMargin : left;
  gen.bodyWidth = width;
}

void ComputeBodyBounds(ZReport& report) {
  ZGenerationState& gen = report.gen;
  const ZPageSetup& page = report.pageSetup;
  // A label's own width goes before columns and paper, but only when it is set; with 0 the label
  // is measured like other reports.
  if (report.settings.labelReport && report.settings.reportWidth != 0) {
    gen.bodyLeft = page.leftMargin;
    gen.bodyWidth = report.settings.reportWidth;
    return;
  }
  const LT::LSceneProperty* columns = report.BandProperty(LT::key::columns);
  if (columns && columns->GetInt() > 1) {
    ComputeFromBands(report);
    return;
  }
  gen.bodyLeft = page.leftMargin;
  const int64_t width = page.OrientedWidth() - page.rightMargin - report.settings.gutterWidth - page.leftMargin;
  // Margins wider than the paper give 0, not a negative width that could be mistaken for the -1
  // mark. With paper 2100, margins of 100 on each side and a gutter of 50, the width is 1850.
  gen.bodyWidth = static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max()));
  // A nested report may not be wider than its parent's column. An independent one is measured on
  // its own page set-up alone.
  if (!gen.independent && report.get_Parent()) {
    gen.bodyWidth = std::min(gen.bodyWidth, GetBodyWidth(*report.get_Parent()));
  }
}

}  // namespace

int32_t GetBodyLeft(ZReport& report) {
  // One missing value recomputes both, so left and width come from the same case.
  if (report.gen.bodyLeft == -1 || report.gen.bodyWidth == -1) ComputeBodyBounds(report);
  return report.gen.bodyLeft;
}

int32_t GetBodyWidth(ZReport& report) {
  if (report.gen.bodyLeft == -1 || report.gen.bodyWidth == -1) ComputeBodyBounds(report);
  return report.gen.bodyWidth;
}

namespace {

// How far across the paper the report's content reaches: its columns, or its widest band,
// whose name `band` receives.
int64_t ContentRight(ZReport& report, std::wstring& band) {
  const int64_t columns = report.gen.columnCount;
  if (columns > 1) {
    const int64_t width = GetBodyWidth(report);
    // Spacing stands only between columns: three columns of 600 from left 100, 50 apart, reach 100
    // + 650 * 2 + 600 = 2000.
    return int64_t{GetBodyLeft(report)} + (width + report.settings.columnSpacing) * (columns - 1) + width;
  }
  int64_t right = 0;
  for (const ZAreaRecord* record : ReportBands(*report.data)) {
    const int64_t end = int64_t{record->contentLeft} + record->contentWidth;
    // Bands without width are skipped, and of bands ending at the same place the first gives its
    // name.
    if (record->contentWidth <= 0 || end <= right) continue;
    right = end;
    band = record->GetAreaName();
  }
  return right;
}

}  // namespace

// Columns may run into the right margin, which still prints; what passes the paper's edge is
// lost. The paper may stand turned to its orientation, narrower than the design assumed.
void WarnContentPastPaper(ZReport& report) {
  // Only a top report with a loaded definition is checked; nested reports and labels leave without
  // a warning.
  if (report.get_Parent() || report.settings.labelReport || !report.data) return;
  const ZPageSetup& page = report.pageSetup;
  const int64_t columns = report.gen.columnCount;
  const int64_t spacing = report.settings.columnSpacing;
  const auto mm = [&](int64_t units) { return std::to_wstring(DeviceToMillimetres(units, page.scaleX)); };
  const auto warn = [&](const std::wstring& text) {
    report.AddLogMessage(ZReport::kLogWarning | ZReport::kLogAlways | ZReport::kLogNoPage, text);
  };
  if (columns > 1 && spacing < 0) {
    warn(L"\"column_spacing\" of " + mm(spacing) + L" mm lays each column over the one before it");
  }
  std::wstring band;
  const int64_t right = ContentRight(report, band);
  const int64_t edge = page.OrientedWidth();
  const int64_t margin = edge - page.rightMargin - report.settings.gutterWidth;
  const std::wstring cut = L": what stands beyond the paper's edge at " + mm(edge) + L" mm is cut off" +
                           (edge == page.paperWidth ? L"" : L" (the paper is turned to its orientation)");
  // Several columns are measured against the right margin, and the text about cutting is added
  // only past the paper's edge. A single column is measured against the edge alone.
  if (columns > 1 && right > margin) {
    warn(std::to_wstring(columns) + L" columns of " + mm(GetBodyWidth(report)) + L" mm, " + mm(spacing) +
         L" mm apart, reach " + mm(right) + L" mm across the paper, past its right margin at " + mm(margin) + L" mm" +
         (right > edge ? cut : L""));
  } else if (columns == 1 && right > edge) {
    warn(band + L" reaches " + mm(right) + L" mm across the paper" + cut);
  }
}

const LT::LColor& GetReportBackColor(ZReport& report) {
  ZGenerationState& gen = report.gen;
  // Without a report band the colour stays unset, so a later call tries again.
  if (!gen.backColor.IsSet() && report.HasReportBand()) gen.backColor = report.data->reportBand->get_BackColor(nullptr);
  return gen.backColor;
}
