#pragma once

#include <cstdint>
#include <functional>

#include <sqlite3.h>

namespace fbl::kernel {

// The time NOW() gives, in seconds since 1970 (UTC). Tests set a clock of their own, so a
// lock can be five minutes old without waiting; an empty function restores the system clock.
void SetKernelClock(std::function<int64_t()> clock);
int64_t KernelNow();

// Adds the kernel's time functions to a connection: NOW() as 'YYYY-MM-DD HH:MM:SS' (UTC) and
// datediff(a, b, unit), the whole units ('second', 'minute', 'hour', 'day') from b to a; NULL
// when either time is NULL or unreadable.
void AddKernelFunctions(sqlite3* db);

}  // namespace fbl::kernel
