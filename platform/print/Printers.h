#pragma once

#include <string>
#include <vector>

#include "platform/shared/Export.h"

namespace fbl {

// The printers the system knows (the CUPS server's queues), and its default printer; empty
// when there is none or the server cannot be reached.
FBL_API std::vector<std::wstring> GetPrintersNames();
FBL_API std::wstring GetDefaultSystemPrinter();

namespace print {

// Empty when the CUPS server libcups is set up for answers, else a text naming it: a printer
// that cannot be found, or no default printer, is then no fault of the name the user gave.
std::string UnansweredServer();

}  // namespace print

}  // namespace fbl
