#pragma once

#include <string>
#include <vector>

namespace zrhost {

// `zreport printers`: the printers the system knows, one a line, the default one marked with
// " (default)"; the exit status of the program (1 when there are none).
int ListPrinters(const std::vector<std::string>& args);

}  // namespace zrhost
