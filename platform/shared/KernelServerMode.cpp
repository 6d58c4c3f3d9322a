/*
 * Holds one atomic flag, false until a host sets it.
 */
#include "platform/shared/KernelServerMode.h"

namespace fbl {

std::atomic<bool> gKernelInServerMode{false};

}  // namespace fbl
