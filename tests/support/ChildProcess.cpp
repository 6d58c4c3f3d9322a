/*
 * Starts programs as child processes with output appended to a log file, optionally under another
 * user, and follows them until they end. Start forks and leaves the rest of the setup to the
 * child, which can report trouble only through its exit status. The pid in mPid is the shared
 * state: it is positive while a child is still to be reaped, and Running, Wait and Stop do nothing
 * without one.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace zrtest {
namespace {

// A death by signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives 137.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// In the child: output to the log, the user's ids, then the death signal (a change of ids
// clears it), then the program.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::string& logFile,
                       const std::optional<UserIds>& user, int deathSignal, pid_t parent) {
  const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  const int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  // The uid goes last: once root is given up, the groups could no longer be changed.
  if (user && (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0)) _exit(126);
  if (deathSignal != 0) {
    prctl(PR_SET_PDEATHSIG, deathSignal);
    // A parent that died before prctl took effect would never trigger the signal, so a changed
    // parent pid ends the child here.
    if (getppid() != parent) _exit(125);  // the test process is gone already
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace

std::optional<UserIds> UnprivilegedUser(const char* name, std::string& failure) {
  // Empty with failure untouched means no switch is needed; empty with failure set means the user
  // is missing.
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam(name);
  if (!entry) {
    failure = std::string("running as root, and there is no user \"") + name + "\" to run the server as";
    return std::nullopt;
  }
  return UserIds{entry->pw_uid, entry->pw_gid};
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logFile,
                         const std::optional<UserIds>& user, int deathSignal, std::string& failure) {
  if (access(argv.at(0).c_str(), X_OK) != 0) {
    failure = argv[0] + " is not installed";
    return false;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    failure = std::string("fork failed: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) Exec(argv, logFile, user, deathSignal, parent);
  mPid = pid;
  return true;
}

bool ChildProcess::Running() {
  if (mPid <= 0) return false;
  // WNOHANG yields 0 while the child runs. Reaping it here drops its status, so a later Wait
  // returns -1.
  if (waitpid(mPid, nullptr, WNOHANG) == mPid) mPid = -1;
  return mPid > 0;
}

int ChildProcess::Wait() {
  if (mPid <= 0) return -1;
  int status = 0;
  waitpid(mPid, &status, 0);
  mPid = -1;
  return StatusOf(status);
}

void ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (mPid <= 0) return;
  kill(mPid, signal);
  const auto end = std::chrono::steady_clock::now() + grace;
  while (std::chrono::steady_clock::now() < end) {
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(mPid, SIGKILL);
  Wait();
}

int RunToEnd(const std::vector<std::string>& argv, const std::string& logFile, const std::optional<UserIds>& user,
             std::string& failure) {
  ChildProcess child;
  if (!child.Start(argv, logFile, user, SIGKILL, failure)) return -1;
  return child.Wait();
}

}  // namespace zrtest
