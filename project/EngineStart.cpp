#include "include/zreport/Engine.h"

#include "platform/kernel/KernelStart.h"
#include "platform/shared/KernelServerMode.h"

namespace fbl::zsql {
namespace {

constexpr uint32_t kKernelCacheSize = 0xA00000;

// True while the kernel runs because ZReport_Init started it. Init and shutdown are called
// once each, from one thread, so a plain flag does.
bool gKernelStartedHere = false;

}  // namespace

void ZReport_Init() {
  if (gKernelInServerMode) return;
  if (ZorvaneInit(0, nullptr, nullptr, nullptr) != 0) return;  // the host started it
  ZorvaneInit(kKernelCacheSize, nullptr, nullptr, nullptr);
  gKernelStartedHere = true;
}

void ZReport_Shutdown() {
  if (!gKernelStartedHere) return;
  ZorvaneShutDown();
  gKernelStartedHere = false;
}

}  // namespace fbl::zsql
