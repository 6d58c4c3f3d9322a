#pragma once

#include <atomic>

#include "platform/shared/Export.h"

namespace fbl {

// Set by a host that is the native engine's database server: its kernel already runs, and
// the library must neither start nor stop it.
FBL_API extern std::atomic<bool> gKernelInServerMode;

}  // namespace fbl
