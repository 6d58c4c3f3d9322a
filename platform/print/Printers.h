#pragma once

#include <string>
#include <vector>

namespace fbl {

// The printers the system knows (the CUPS server's queues), and its default printer; empty
// when there is none or the server cannot be reached.
std::vector<std::wstring> GetPrintersNames();
std::wstring GetDefaultSystemPrinter();

}  // namespace fbl
