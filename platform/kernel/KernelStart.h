#pragma once

#include <cstdint>

#include "platform/shared/Export.h"

namespace fbl {

// Starts the kernel with a page cache of `cacheSize` bytes and returns the cache size of the
// running kernel. With a cache size of 0 it starts nothing: 0 then means that no kernel runs
// yet and the caller must start one. A kernel that runs keeps its first cache size. The text
// arguments are not used by this kernel.
FBL_API uint32_t ZorvaneInit(uint32_t cacheSize, const char* arg1, const char* arg2, const char* arg3);
// Marks the kernel stopped; the next ZorvaneInit with a cache starts it again.
FBL_API void ZorvaneShutDown();

}  // namespace fbl
