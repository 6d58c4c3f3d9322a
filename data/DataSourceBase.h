#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "data/SingleInterface.h"
#include "include/zreport/DataSource.h"

namespace fbl::zsql {

// What every connector shares: counting, the interface table (id 404) and the parent report.
class DataSource_imp : public SingleInterface_imp<I_DataSource, kIID_DataSource> {
 public:
  I_ReportLink* GetParentReport() override { return mParentReport.load(); }
  void SetParentReport(I_ReportLink* report) override { mParentReport.store(report); }

 private:
  // Reports on other threads may link and unlink a source they share.
  std::atomic<I_ReportLink*> mParentReport{nullptr};
};

// `prefix` followed by index + 1 in decimal: the bind markers "$1", "?1", ":1".
std::wstring MakeBindName(wchar_t prefix, uint64_t index);

}  // namespace fbl::zsql
