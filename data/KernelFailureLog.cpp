/*
 * Formats kernel errors and writes failed queries to the kernel log first, then to the report's
 * log if there is a report.
 */
#include "data/KernelFailureLog.h"

#include <cstdio>

#include "include/zreport/QueryLog.h"
#include "platform/kernel/KernelLog.h"
#include "platform/shared/ReportsMode.h"

namespace fbl::zsql {

std::wstring ErrorEntry(const char* prefix, const xException& error) {
  char head[64];
  // Only the prefix and code share the 64-byte buffer, where snprintf cuts any excess; the error
  // text is appended afterwards at full length. Code 0x2a gives "Kernel error: 0x2a. ".
  std::snprintf(head, sizeof head, "%s0x%x. ", prefix, error.get_ErrorCode());
  return String(head, -1, "UTF-8").wstr() + error.get_ErrorString().wstr();
}

void LogKernelFailure(I_ReportLink* report, const std::wstring& query, smart_ptr<BindValues> binds,
                      const xException& error) {
  gReportsMode = 1;
  LogReportMessage("For query", query, true);
  LogReportMessage("Kernel error", error.get_ErrorString(), true);
  if (!report) return;
  LogQueryInfo(report, query, std::move(binds));
  report->LogError(ErrorEntry("Kernel error: ", error));
}

}  // namespace fbl::zsql
