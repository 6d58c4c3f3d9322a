#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

// Ceilings for one run of the program. A sanitizer build runs slower and maps more, so the
// ceilings given are scaled up there (see Scaled).
struct RunLimits {
  double seconds = 10;
  long megabytes = 400;
};

// What one bounded run of the zreport program gave.
struct BoundedRun {
  int status = -1;  // the exit status; 128 + signal when it died of one
  int signal = 0;   // the signal that ended it (also when this side ended it)
  bool timedOut = false;
  bool overMemory = false;
  long peakMegabytes = 0;  // the largest resident size seen
  double seconds = 0;
  std::string err;

  // AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer wrote a report.
  bool SanitizerReport() const;
  // Why the run counts as a failure of the program whatever its status: a report, a signal,
  // a time-out, the memory ceiling; empty when none.
  std::string Fault() const;
};

// The limits as they stand for this build.
RunLimits Scaled(RunLimits limits);

// Runs the zreport program with the arguments in `folder`, killing it (and whatever it
// started) at the time-out or when its resident memory passes the ceiling.
BoundedRun RunHostBounded(const std::vector<std::string>& args, const std::filesystem::path& folder, RunLimits limits);

}  // namespace zrtest
