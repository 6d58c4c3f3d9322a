#pragma once

#include <cstdint>

namespace fbl::zsql {

// How a query's cursor is asked for. The options travel by value between the engine, the
// kernel and the data sources; only the numbers are fixed.
enum ECursorLocation : int32_t { kLocationClient = 1, kLocationServer = 2 };
enum ELockType : int32_t { kLockNone = 1, kLockReadOnly = 2, kLockReadWrite = 3 };
enum ECursorDirection : int32_t { kForwardOnly = 1, kRandomAccess = 2 };

}  // namespace fbl::zsql
