#include "support/SshPasswordUser.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/ExternalTools.h"
#include "support/RandomPassword.h"

namespace zrtest {
namespace {

// Another test run holds the account for a few seconds at most.
constexpr auto kLockBound = std::chrono::seconds(60);
constexpr const char* kLockFile = "/run/zrtest-sshuser.lock";

// Each run makes its own password; the lock keeps a second run from changing it midway.
bool TakeTurn(int& lock, std::string& failure) {
  lock = open(kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) {
    failure = std::string("cannot open ") + kLockFile;
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + kLockBound;
  while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() > end) {
      failure = std::string("another test run holds ") + kLockFile;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace

SshPasswordUser::SshPasswordUser() {
  if (geteuid() != 0) {
    mFailure = "password logins need root, to give the test account its password";
    return;
  }
  for (const char* tool : {"useradd", "chpasswd", "usermod"}) {
    if (!HasTool(tool)) mFailure = std::string(tool) + " is missing";
  }
  if (ok() && TakeTurn(mLock, mFailure)) Unlock();
}

SshPasswordUser::~SshPasswordUser() {
  if (mLock < 0) return;
  if (getpwnam(name())) RunCommand(std::string("usermod -L ") + name() + " >/dev/null 2>&1");
  close(mLock);  // ends the turn
}

bool SshPasswordUser::Unlock() {
  if (!getpwnam(name()) &&
      RunCommand(std::string("useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin ") +
                 name() + " >/dev/null 2>&1") != 0) {
    mFailure = std::string("useradd could not make the account ") + name();
    return false;
  }
  mPassword = RandomPassword();
  // On standard input, never on a command line that others can read.
  FILE* chpasswd = popen("chpasswd", "w");
  if (!chpasswd) {
    mFailure = "chpasswd could not run";
    return false;
  }
  std::fprintf(chpasswd, "%s:%s\n", name(), mPassword.c_str());
  if (pclose(chpasswd) != 0) {
    mFailure = std::string("chpasswd could not set the password of ") + name();
    return false;
  }
  return true;
}

}  // namespace zrtest
