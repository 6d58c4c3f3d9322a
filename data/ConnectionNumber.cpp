/*
 * Reads a numeric connection parameter strictly, digits only, so a sign, a space or an empty text
 * raises the error. The fallback is returned without a range check.
 */
#include "data/ConnectionNumber.h"

#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {

int64_t ReadConnectionNumber(const ConnectionParams& params, const std::wstring& key, int64_t fallback, int64_t low,
                             int64_t high) {
  const auto found = params.find(key);
  if (found == params.end()) return fallback;
  const std::wstring& text = found->second;
  int64_t value = 0;
  // Ten digits reach at most 9999999999, so the sum below cannot overflow 64 bits; leading zeros
  // count towards the ten.
  bool valid = !text.empty() && text.size() <= 10;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') valid = false;
    if (valid) value = value * 10 + (c - L'0');
  }
  if (!valid || value < low || value > high) {
    throw xReportError(kErrorFailed, String(L"Invalid connection parameter " + key + L"=" + text +
                                            L": expected a whole number from " + std::to_wstring(low) + L" to " +
                                            std::to_wstring(high)));
  }
  return value;
}

}  // namespace fbl::zsql
