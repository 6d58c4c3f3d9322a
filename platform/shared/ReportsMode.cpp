/*
 * Defines the process-wide report flag, which starts at 0.
 */
#include "platform/shared/ReportsMode.h"

namespace fbl {

std::atomic<int> gReportsMode{0};

}  // namespace fbl
