/*
 * Runs the host program as a child process and polls it about every 5 ms until it ends or passes
 * its time or memory limit. The child sends its error stream to a file in the run's folder; once
 * the child is reaped, the parent reads that text into the result and removes the file. Fault()
 * then turns the collected fields into one reason for failure.
 */
#include "BoundedRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace zrtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kTimeFactor = 4;
constexpr long kMemoryFactor = 3;
#else
constexpr double kTimeFactor = 1;
constexpr long kMemoryFactor = 1;
#endif

long ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      // Whole megabytes, rounded down: 2047 kB gives 1. When no VmRSS line can be read the result
      // is 0, which leaves the caller's running maximum as it was.
      return kilobytes / 1024;
    }
  }
  return 0;
}

[[noreturn]] void RunChild(const std::vector<std::string>& args, const std::filesystem::path& folder,
                           const std::filesystem::path& errFile) {
  // Parent and child both set the group, so it exists whichever of them runs first, and kill(-pid)
  // reaches the child's own children too.
  setpgid(0, 0);
  if (chdir(folder.c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // fontconfig's process-long caches would be reported as leaks at exit.
  const std::string suppressions = "suppressions=" + std::string(ZR_SOURCE_ROOT) + "/tests/e2e/lsan-suppressions.txt";
  setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
  // The pointers refer into `program` and `copies`, so neither may change before execv.
  std::vector<char*> argv;
  std::string program = ZR_HOST_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

bool BoundedRun::SanitizerReport() const {
  return err.find("ERROR: AddressSanitizer") != std::string::npos ||
         err.find("ERROR: LeakSanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

std::string BoundedRun::Fault() const {
  // The order matters: a run killed at a limit also has signal 9, and would otherwise be reported
  // only as a signal.
  if (timedOut) return "time-out after " + std::to_string(seconds) + " s";
  if (overMemory) return "memory ceiling passed: " + std::to_string(peakMegabytes) + " MB";
  if (SanitizerReport()) return "sanitizer report";
  if (signal != 0) return "signal " + std::to_string(signal);
  return "";
}

RunLimits Scaled(RunLimits limits) {
  limits.seconds *= kTimeFactor;
  limits.megabytes *= kMemoryFactor;
  return limits;
}

BoundedRun RunHostBounded(const std::vector<std::string>& args, const std::filesystem::path& folder, RunLimits limits) {
  // Callers pass unscaled limits; scaling them beforehand would apply the factor twice, 10 s
  // becoming 160 s instead of 40 s under AddressSanitizer.
  limits = Scaled(limits);
  const std::filesystem::path errFile = folder / ".zreport-stderr";
  BoundedRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) RunChild(args, folder, errFile);
  setpgid(pid, pid);
  int status = 0;
  for (;;) {
    rusage usage{};
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Tested before the time limit, so a program found finished is not marked as timed out.
    if (done == pid) {
      // A peak between two looks shows in the usage the program leaves.
      run.peakMegabytes = std::max(run.peakMegabytes, usage.ru_maxrss / 1024);
      run.overMemory = run.peakMegabytes > limits.megabytes;
      break;
    }
    run.peakMegabytes = std::max(run.peakMegabytes, ResidentMegabytes(pid));
    run.timedOut = run.seconds > limits.seconds;
    run.overMemory = run.peakMegabytes > limits.megabytes;
    if (run.timedOut || run.overMemory) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
    run.status = 128 + run.signal;
  } else if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.err = ReadFile(errFile);
  std::filesystem::remove(errFile);
  return run;
}

}  // namespace zrtest
