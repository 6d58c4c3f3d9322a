#pragma once

#include <cstdint>
#include <string>

#include "include/zreport/ConnectionURL.h"

namespace fbl::zsql {

// The connect time-out of a server connection that names none, as SQL Server's: a server
// that takes the connection but never answers (a stuck one, a port forwarded to nothing)
// would otherwise hold the run for ever.
inline constexpr int64_t kDefaultConnectSeconds = 60;

// A whole decimal number in [low, high], or `fallback` when the key is missing. Anything else
// raises 611604 naming the key and the range: a port of "70000" must not become 4464, nor
// "abc" 0.
int64_t ReadConnectionNumber(const ConnectionParams& params, const std::wstring& key, int64_t fallback, int64_t low,
                             int64_t high);

}  // namespace fbl::zsql
