/*
 * Raises query and connection failures as exceptions and trims the client library's messages for
 * them; without a report, a refused query is thrown unlogged.
 */
#include "data/ClientFailure.h"

#include <cstring>

#include "LT/text/Utf8.h"
#include "include/zreport/QueryLog.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {

void RaiseQueryFailure(I_ReportLink* report, const std::wstring& query, smart_ptr<BindValues> binds,
                       const std::wstring& message) {
  if (report) {
    LogQueryInfo(report, LT::LString(query), std::move(binds));
    report->LogError(message);
  }
  throw xReportError(kErrorFailed, String(message));
}

std::wstring ClientMessage(const char* message, const std::wstring& fallback) {
  // A null message counts as length 0 and takes the fallback, as "\r\n" does. "gone \n" is cut
  // from 6 characters to 4.
  size_t length = message ? std::strlen(message) : 0;
  while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r' || message[length - 1] == ' ')) {
    --length;
  }
  return length > 0 ? LT::FromUtf8(message, length) : fallback;
}

void RaiseNoDatabaseName() {
  throw xException(kErrorConnectionParameters, "The connection names no database: add dbname=NAME");
}

}  // namespace fbl::zsql
