#pragma once

#include <string>

#include "engine/Report.h"
#include "include/zreport/Report.h"

namespace zrtest {

using ReportPtr = fbl::smart_ptr<fbl::zsql::I_ZReportEx>;

// The engine's side of a report the factories made.
inline ZReport& Engine(const ReportPtr& report) { return static_cast<ZReport&>(*report); }

// A report over the cursor, held by one reference.
inline ReportPtr MakeReport(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor, std::wstring definition) {
  return ReportPtr(fbl::zsql::CreateZReport(nullptr, std::move(cursor), std::move(definition)));
}

}  // namespace zrtest
