#pragma once

#include <string>

namespace zrhost {

// The report log as the engine writes it: one entry a line, errors marked with a leading '!',
// warnings with '?', headers "====== name ======" where the reporting report changes.
struct ReportLogText {
  std::string text;

  // The entries marked as problems, each with its line end; the header of a nested report
  // stays before its problems so they say whose they are.
  std::string Problems() const;
  bool HasProblems() const { return !Problems().empty(); }
};

}  // namespace zrhost
