/*
 * Stops with a readable error when a client library does not load; the reason is fetched after
 * Available() has returned false and decoded from UTF-8.
 */
#include "data/ClientLibrary.h"

#include "LT/text/Utf8.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/String.h"

namespace fbl::zsql {

void RequireClientLibrary(LazyLibrary& library, const wchar_t* what) {
  if (library.Available()) return;
  const std::string why = library.Error();
  throw xReportError(kErrorFailed, String(std::wstring(what) + L" could not be loaded: " +
                                          LT::FromUtf8(why.data(), why.size())));
}

}  // namespace fbl::zsql
