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
  int32_t left = std::numeric_limits<int32_t>::max();
  int32_t width = -1;
  if (data.reportBody) {
    left = data.reportBody->contentLeft;
    width = data.reportBody->contentWidth;
  }
  for (const ZAreaRecord* band : bands) {
    if (!band) continue;
    left = std::min(left, band->contentLeft);
    width = std::max(width, band->contentWidth);
  }
  gen.bodyLeft = left == std::numeric_limits<int32_t>::max() ? report.pageSetup.leftMargin : left;
  gen.bodyWidth = width;
}

void ComputeBodyBounds(ZReport& report) {
  ZGenerationState& gen = report.gen;
  const ZPageSetup& page = report.pageSetup;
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
  gen.bodyWidth = static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max()));
  if (!gen.independent && report.get_Parent()) {
    gen.bodyWidth = std::min(gen.bodyWidth, GetBodyWidth(*report.get_Parent()));
  }
}

}  // namespace

int32_t GetBodyLeft(ZReport& report) {
  if (report.gen.bodyLeft == -1 || report.gen.bodyWidth == -1) ComputeBodyBounds(report);
  return report.gen.bodyLeft;
}

int32_t GetBodyWidth(ZReport& report) {
  if (report.gen.bodyLeft == -1 || report.gen.bodyWidth == -1) ComputeBodyBounds(report);
  return report.gen.bodyWidth;
}

void WarnColumnsPastPaper(ZReport& report) {
  const int64_t columns = report.gen.columnCount;
  if (columns < 2 || report.get_Parent() || report.settings.labelReport) return;
  const ZPageSetup& page = report.pageSetup;
  const int64_t width = GetBodyWidth(report);
  const int64_t spacing = report.settings.columnSpacing;
  const int64_t right = int64_t{GetBodyLeft(report)} + (width + spacing) * (columns - 1) + width;
  const int64_t limit = page.OrientedWidth() - page.rightMargin - report.settings.gutterWidth;
  const auto mm = [&](int64_t units) { return std::to_wstring(DeviceToMillimetres(units, page.scaleX)); };
  const auto warn = [&](const std::wstring& text) {
    report.AddLogMessage(ZReport::kLogWarning | ZReport::kLogAlways | ZReport::kLogNoPage, text);
  };
  if (spacing < 0) warn(L"\"column_spacing\" of " + mm(spacing) + L" mm lays each column over the one before it");
  if (right <= limit) return;
  warn(std::to_wstring(columns) + L" columns of " + mm(width) + L" mm, " + mm(spacing) + L" mm apart, reach " + mm(right) +
       L" mm across the paper, past its right margin at " + mm(limit) + L" mm: what stands beyond is cut off");
}

const LT::LColor& GetReportBackColor(ZReport& report) {
  ZGenerationState& gen = report.gen;
  if (!gen.backColor.IsSet() && report.HasReportBand()) gen.backColor = report.data->reportBand->get_BackColor(nullptr);
  return gen.backColor;
}
