/*
 * Writes the printer names to standard output, while the message for an empty list goes to
 * standard error, so a reader of the output gets names only.
 */
#include "host/PrintersCommand.h"

#include <cstdio>

#include "host/HostError.h"
#include "host/Text.h"
#include "platform/print/Printers.h"

namespace zrhost {

int ListPrinters(const std::vector<std::string>& args) {
  if (!args.empty()) throw UsageError("printers takes no arguments");
  const std::vector<std::wstring> names = fbl::GetPrintersNames();
  if (names.empty()) {
    std::fputs("zreport: no printers (is the CUPS server running?)\n", stderr);
    return 1;
  }
  // If this equals none of the names, no line is marked.
  const std::wstring defaultName = fbl::GetDefaultSystemPrinter();
  for (const std::wstring& name : names) {
    std::printf("%s%s\n", Narrow(name).c_str(), name == defaultName ? " (default)" : "");
  }
  return 0;
}

}  // namespace zrhost
