/*
 * Runs the host program as a child process tracked by a single pid. A successful wait sets the pid
 * back to -1 and a failed fork leaves it at -1, so later signals and waits do nothing.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zrtest {

HostProcess::HostProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                         rlim_t fileSizeLimit) {
  std::vector<std::string> line = {ZR_HOST_PROGRAM};
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `line`, which must not change before the exec. They
  // are built before the fork because allocating in the child could deadlock on a lock another
  // thread held.
  for (std::string& arg : line) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
  mPid = fork();
  if (mPid != 0) return;
  // The child: only calls that are safe after fork in a threaded parent, then exec.
  sigset_t none;
  sigemptyset(&none);
  // A blocked mask and ignored signals would otherwise survive the exec.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(signal, SIG_DFL);
  const rlimit limit = {fileSizeLimit, fileSizeLimit};
  setrlimit(RLIMIT_FSIZE, &limit);
  const int in = open("/dev/null", O_RDONLY);
  // Opened before the chdir, so a relative `folder` still resolves from the parent's working
  // folder.
  const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || outFile < 0 || errFile < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(outFile, 1);
  dup2(errFile, 2);
  unsetenv("LSAN_OPTIONS");
  execv(argv[0], argv.data());
  _exit(127);
}

HostProcess::~HostProcess() {
  if (mPid <= 0) return;
  kill(mPid, SIGKILL);
  Wait();
}

void HostProcess::Signal(int signal) const {
  if (mPid > 0) kill(mPid, signal);
}

int HostProcess::Wait() {
  if (mPid <= 0) return -1;
  int status = 0;
  while (waitpid(mPid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Once reaped, the pid may be given to another process, which the destructor must not kill.
  mPid = -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zrtest
