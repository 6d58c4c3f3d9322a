#pragma once

#include <cstdint>
#include <string>

#include "include/zreport/DataSource.h"
#include "platform/shared/ErrorCodes.h"

namespace fbl::zsql {

// A query the server refused: with a parent report, the query as received and its bind
// values go to the report's log, then the server's message; then xReportError 611604 with
// that message is raised.
[[noreturn]] void RaiseQueryFailure(I_ReportLink* report, const std::wstring& query, smart_ptr<BindValues> binds,
                                    const std::wstring& message);

// A server connection without a database to use: xException 533764, saying which key is
// missing, so the user reads more than the code.
[[noreturn]] void RaiseNoDatabaseName();

// The client library's UTF-8 message without the line break it ends with; `fallback` when
// that leaves nothing, so an error never reaches the user without a text.
std::wstring ClientMessage(const char* message, const std::wstring& fallback);

}  // namespace fbl::zsql
