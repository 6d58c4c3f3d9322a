#pragma once

#include "platform/shared/Export.h"

namespace fbl::zsql {

// The first call of a host process: makes sure the database kernel runs, starting it when
// nobody has. The last call: stops the kernel again when ZReport_Init started it. Between
// them the host releases every report and closes its projects.
FBL_API void ZReport_Init();
FBL_API void ZReport_Shutdown();

}  // namespace fbl::zsql
