/*
 * Reads an on/off connection parameter by exact, case-sensitive match: a missing key, an empty
 * text and "false" mean off, while "True" or "1" raises the error.
 */
#include "data/ConnectionSwitch.h"

#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {

bool ReadSwitch(const ConnectionParams& params, const std::wstring& key) {
  const auto found = params.find(key);
  if (found == params.end() || found->second.empty() || found->second == L"false") return false;
  if (found->second == L"true") return true;
  throw xReportError(kErrorFailed,
                     String(L"Invalid connection parameter " + key + L"=" + found->second + L": expected true or false"));
}

}  // namespace fbl::zsql
