#pragma once

#include "host/CommandLine.h"

namespace zrhost {

// Makes the report and writes the output; the exit status of the program (0 when the file
// was written). Errors and the report log go to standard error.
int Render(const RenderOptions& options);

}  // namespace zrhost
