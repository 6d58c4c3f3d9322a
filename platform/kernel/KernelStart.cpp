#include "platform/kernel/KernelStart.h"

#include <mutex>

#include <sqlite3.h>

#include "platform/shared/Exceptions.h"

namespace fbl {
namespace {

std::mutex gStartMutex;
uint32_t gCacheSize = 0;  // 0 while no kernel runs

}  // namespace

uint32_t ZorvaneInit(uint32_t cacheSize, const char*, const char*, const char*) {
  std::lock_guard<std::mutex> guard(gStartMutex);
  if (gCacheSize != 0 || cacheSize == 0) return gCacheSize;
  const int rc = sqlite3_initialize();
  if (rc != SQLITE_OK) throw xException(static_cast<uint32_t>(rc), sqlite3_errstr(rc));
  gCacheSize = cacheSize;
  return gCacheSize;
}

// SQLite itself stays initialised: a database that a host still holds keeps working, and
// SQLite would start again on the next open anyway.
void ZorvaneShutDown() {
  std::lock_guard<std::mutex> guard(gStartMutex);
  gCacheSize = 0;
}

}  // namespace fbl
