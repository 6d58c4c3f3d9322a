#pragma once

#include <string>
#include <vector>

#include "platform/shared/Export.h"

namespace fbl {

// The printers the system knows (the CUPS server's queues), and its default printer; empty
// when there is none or the server cannot be reached.
FBL_API std::vector<std::wstring> GetPrintersNames();
FBL_API std::wstring GetDefaultSystemPrinter();

}  // namespace fbl
