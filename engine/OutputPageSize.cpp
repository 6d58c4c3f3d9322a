/*
 * Gives page sizes in device units and turns such lengths into points. Both size functions look at
 * the root's pages, so a nested report gets the sizes of the same pages as its root.
 */
#include "engine/OutputPageSize.h"

#include <cmath>
#include <limits>

#include "engine/PageSetup.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"

namespace {

int32_t ClampSide(int64_t side) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(side, 0), std::numeric_limits<int32_t>::max()));
}

}  // namespace

LT::LSize GetPageSize(ZReport& report, int32_t page) {
  const auto& pages = report.get_Root()->RootGen().pages;
  if (page >= 1 && static_cast<size_t>(page) <= pages.size()) {
    const ZReportPage& own = *pages[static_cast<size_t>(page) - 1];
    // A page lacking either side falls through to the paper size.
    if (own.width >= 1 && own.height > 0) return LT::LSize(own.width, own.height);
  }
  int64_t width = 0;
  int64_t height = 0;
  report.pageSetup.GetOrientedSize(width, height);
  return LT::LSize(ClampSide(width), ClampSide(height));
}

LT::LSize GetOutputPageSize(ZReport& report, int32_t page) {
  LT::LSize size = GetPageSize(report, page);
  const auto& pages = report.get_Root()->RootGen().pages;
  if (report.settings.ignorePagination && !pages.empty()) size.height = pages.front()->GetHeight();
  return size;
}

double DeviceToPoints(int32_t units, double scale) {
  // 254 millimetres give 254 / 25.4 * 72 = 720 points.
  return DeviceToMillimetres(units, scale) / 25.4 * 72.0;
}
