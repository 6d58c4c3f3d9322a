#pragma once

#include <string>

#include "include/zreport/DataSource.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {

// What the native-engine connectors write when a query fails in the kernel: the query and
// the error to the kernel's own log, and, with a parent report, the query with its bind
// values and an entry "Kernel error: 0x<code>. <text>" to the report's log.
void LogKernelFailure(I_ReportLink* report, const std::wstring& query, smart_ptr<BindValues> binds,
                      const xException& error);

// "<prefix>0x<code in lower-case hex>. <error text>", the form of the engine's error entries.
std::wstring ErrorEntry(const char* prefix, const xException& error);

}  // namespace fbl::zsql
