#pragma once

#include <string>

namespace zrtest {

// A system account for password logins over SSH: "zrsshtest", made when missing (no home, no
// shell), with a random password for as long as this object lives and locked again after.
// Test processes take turns on it through a lock file. Needs root; otherwise ok() is false.
class SshPasswordUser {
 public:
  SshPasswordUser();
  ~SshPasswordUser();
  SshPasswordUser(const SshPasswordUser&) = delete;
  SshPasswordUser& operator=(const SshPasswordUser&) = delete;

  bool ok() const { return mFailure.empty(); }
  const std::string& failure() const { return mFailure; }
  static const char* name() { return "zrsshtest"; }
  const std::string& password() const { return mPassword; }

 private:
  bool Unlock();

  int mLock = -1;
  std::string mPassword;
  std::string mFailure;
};

}  // namespace zrtest
