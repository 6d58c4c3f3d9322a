#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

// A zreport run in the background, for tests that act on it while it runs. It starts with
// default signal handling, no leak-report suppressions, and standard output and error in
// the files "stdout" and "stderr" of its working folder.
class HostProcess {
 public:
  HostProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
              rlim_t fileSizeLimit = RLIM_INFINITY);
  ~HostProcess();  // kills a run still going
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  void Signal(int signal) const;
  // The exit status; 128 + signal when it died of one.
  int Wait();

 private:
  pid_t mPid = -1;
};

}  // namespace zrtest
