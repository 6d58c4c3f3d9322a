#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zrtest {

// Points this process's libcups clients at a port nobody listens on, for the time of a test,
// and puts back what was there before.
class NoCupsServerScope {
 public:
  NoCupsServerScope();
  ~NoCupsServerScope();
  NoCupsServerScope(const NoCupsServerScope&) = delete;
  NoCupsServerScope& operator=(const NoCupsServerScope&) = delete;

 private:
  bool mHadServer = false;
  std::string mOldServer;
};

// A private CUPS scheduler on 127.0.0.1 with everything in a temporary folder, for the time
// of a test: the raw queues "capture" (the default) and "second", whose device copies every
// job it prints into captureDir() as job-<id>.pdf (and the copies and options it was handed, a line each, as
// job-<id>.pdf.options), and "refusing", which accepts no jobs. While it runs, libcups clients of this
// process (CUPS_SERVER) talk to it and to nothing else. The user running the test administers
// it over a local socket, where the scheduler knows the caller by its user id.
class CupsServer {
 public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // False, with the reason, when the scheduler could not start.
  bool ok() const { return mPid > 0; }
  const std::string& failure() const { return mFailure; }
  const std::string& address() const { return mAddress; }
  std::filesystem::path captureDir() const { return mDir.file("capture"); }

  // Takes the queue off the scheduler, its jobs with it; the scheduler's reason when it refused.
  std::string DeleteQueue(const std::string& name) const;

  // The captured jobs once there are `count` of them, sorted by name; fewer after the time-out.
  std::vector<std::filesystem::path> WaitForJobs(size_t count, std::chrono::seconds timeout) const;

 private:
  void WriteConfiguration(int port);
  bool Start(const std::string& cupsd);
  void Stop();
  std::string ErrorLog() const;
  std::string AdminSocket() const { return mDir.file("admin.sock").string(); }

  TempDir mDir;
  pid_t mPid = -1;
  std::string mAddress;
  std::string mFailure;
  std::string mOldServer, mOldServerRoot;
  bool mHadServer = false, mHadServerRoot = false;
};

}  // namespace zrtest
