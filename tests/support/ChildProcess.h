#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace zrtest {

// The ids a server runs under when the tests run as root (PostgreSQL refuses root).
struct UserIds {
  uid_t uid;
  gid_t gid;
};

// As root: the ids of that system user, or nothing with `failure` set when there is none.
// Otherwise nothing: children run as the calling user.
std::optional<UserIds> UnprivilegedUser(const char* name, std::string& failure);

// A program run as a child of the test process, its output written to a log file. Should the
// test process die without stopping it, the child receives `deathSignal`, so no server
// outlives the run.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(SIGKILL, std::chrono::milliseconds(0)); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False, with the reason, when the program could not be started.
  bool Start(const std::vector<std::string>& argv, const std::string& logFile, const std::optional<UserIds>& user,
             int deathSignal, std::string& failure);
  // Whether it still runs (reaps it when it has ended).
  bool Running();
  // Waits for its end; the exit status, 128 + signal when a signal ended it.
  int Wait();
  // Sends the signal, waits up to `grace` for the end, then kills it.
  void Stop(int signal, std::chrono::milliseconds grace);

 private:
  pid_t mPid = -1;
};

// Runs a program to its end; its exit status, or -1 when it could not start.
int RunToEnd(const std::vector<std::string>& argv, const std::string& logFile, const std::optional<UserIds>& user,
             std::string& failure);

}  // namespace zrtest
