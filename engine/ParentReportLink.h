#pragma once

#include "include/zreport/DataSource.h"
#include "include/zreport/ReportLink.h"

// A report's place as a data source's parent report. The data source keeps a plain pointer,
// so the report takes it back when it goes, unless another report has taken it over since.
class ZParentReportLink {
 public:
  ZParentReportLink() = default;
  ~ZParentReportLink() { Clear(); }
  ZParentReportLink(const ZParentReportLink&) = delete;
  ZParentReportLink& operator=(const ZParentReportLink&) = delete;

  // A null source links nothing.
  void Set(fbl::smart_ptr<fbl::zsql::I_DataSource> source, fbl::zsql::I_ReportLink* report);
  // Points the data source at this report again.
  void Relink();
  void Clear();

 private:
  fbl::smart_ptr<fbl::zsql::I_DataSource> mSource;
  fbl::zsql::I_ReportLink* mReport = nullptr;
};
