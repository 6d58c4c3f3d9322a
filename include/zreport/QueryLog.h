#pragma once

#include "include/zreport/DataSource.h"
#include "include/zreport/ReportLink.h"
#include "LT/text/LString.h"
#include "platform/shared/Export.h"

namespace fbl::zsql {

// Writes a query to the report's log as one error entry, line breaks turned into
// character 31, then, when there are bind values, a second one: "Binds: ( 7, NULL, abc )".
// Nothing without a report; the binds are released either way.
FBL_API void LogQueryInfo(I_ReportLink* report, const LT::LString& query, smart_ptr<BindValues> binds);

}  // namespace fbl::zsql
