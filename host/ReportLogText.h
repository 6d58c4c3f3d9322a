#pragma once

#include <string>

namespace zrhost {

// The report log as the engine writes it: one entry a line, errors marked with a leading '!',
// warnings with '?', headers "====== name ======" where the reporting report changes.
struct ReportLogText {
  std::string text;

  // The marked entries (errors and warnings), each with its line end; the header of a nested
  // report stays before its entries so they say whose they are.
  std::string Problems() const;
  // A marked entry that is more than advice: a warning that only says how the report could
  // run faster is printed, yet leaves nothing wrong with the output.
  bool HasProblems() const;
};

}  // namespace zrhost
