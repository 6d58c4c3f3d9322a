#pragma once

#include <memory>
#include <vector>

#include "controls/Control.h"
#include "engine/AreaRecord.h"

class ZReport;

// One loaded report definition: the report band, the other controls in (top, left) order,
// the bands by kind and the page reports of a multi-page definition. It owns all of them;
// page reports go first, then the bands, then the controls.
struct ZReportData {
  ZReportData();
  ~ZReportData();
  ZReportData(const ZReportData&) = delete;
  ZReportData& operator=(const ZReportData&) = delete;

  std::unique_ptr<ZControl> reportBand;
  std::vector<std::unique_ptr<ZControl>> controls;
  std::vector<std::unique_ptr<ZAreaRecord>> areas;  // every band, in control order

  ZAreaRecord* columnHeader = nullptr;
  ZAreaRecord* columnFooter = nullptr;
  std::vector<ZAreaRecord*> groupHeaders;
  std::vector<ZAreaRecord*> groupFooters;
  ZAreaRecord* lastPageFooter = nullptr;
  ZAreaRecord* reportBody = nullptr;
  ZAreaRecord* pageFooter = nullptr;
  ZAreaRecord* pageHeader = nullptr;
  ZAreaRecord* reportFooter = nullptr;
  ZAreaRecord* reportHeader = nullptr;

  std::vector<std::unique_ptr<ZReport>> pageReports;  // in the order they were made
};
