#pragma once

#include <atomic>

#include "platform/shared/Export.h"

namespace fbl {

// Set by the data sources before they hand a failing query to the kernel's own log; the
// kernel writes report entries only while it is set. Process-wide: no thread of ours serves
// the kernel.
FBL_API extern std::atomic<int> gReportsMode;

}  // namespace fbl
