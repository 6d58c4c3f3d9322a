#pragma once

#include <cstdint>
#include <string>

#include "include/zreport/ConnectionURL.h"

namespace fbl::zsql {

// A whole decimal number in [low, high], or `fallback` when the key is missing. Anything else
// raises 611604 naming the key and the range: a port of "70000" must not become 4464, nor
// "abc" 0.
int64_t ReadConnectionNumber(const ConnectionParams& params, const std::wstring& key, int64_t fallback, int64_t low,
                             int64_t high);

}  // namespace fbl::zsql
