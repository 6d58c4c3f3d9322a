#include "platform/kernel/KernelScope.h"

namespace fbl {

// Out of line, so a scope is an object that lives to the end of its block.
StEnableKernel::StEnableKernel() = default;
StEnableKernel::~StEnableKernel() = default;

}  // namespace fbl
