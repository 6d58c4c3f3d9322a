/*
 * Runs a throwaway CUPS scheduler for tests and steers libcups in this process towards it, or
 * towards a dead port. The CupsServer constructor does the work in a fixed order: find the
 * program, pick a port, write the configuration, fork, poll until the port answers, and only then
 * change the environment. A positive mPid is what ok() reports, so a failed step leaves it at -1
 * with the reason in mFailure. Both classes save the old environment values and put them back on
 * destruction, so nested uses must end in reverse order.
 */
#include "support/CupsServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "support/Loopback.h"

namespace zrtest {
namespace {

namespace fs = std::filesystem;

// Looks in the system folders directly, not in PATH, which often lacks the sbin folders for
// ordinary users. An empty result means no executable was found.
std::string FindCupsd() {
  for (const char* dir : {"/usr/sbin", "/usr/local/sbin", "/sbin"}) {
    const fs::path p = fs::path(dir) / "cupsd";
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// `had` keeps a variable that was unset apart from one that was set but empty; `old` is written
// only when there was a value. RestoreEnv needs both.
void SetEnv(const char* name, const std::string& value, bool& had, std::string& old) {
  const char* previous = std::getenv(name);
  had = previous != nullptr;
  if (previous) old = previous;
  setenv(name, value.c_str(), 1);
}

void RestoreEnv(const char* name, bool had, const std::string& old) {
  if (had) {
    setenv(name, old.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// The device: prints by copying the job's file (or its standard input) into the capture folder.
// Mode 0700 makes a scheduler running as root run it as root, so it may write there.
std::string BackendScript(const fs::path& capture) {
  // Called without arguments, a CUPS backend lists its devices; otherwise it gets job id, user,
  // title, copies, options and perhaps a file. Job 7 is written to job-7.pdf.part and renamed to
  // job-7.pdf when complete. WaitForJobs looks for the extension .pdf, so it doesn't pick up a
  // half-copied job, and the .options file is already there when the job appears.
  return "#!/bin/sh\n"
         "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
         "out='" + capture.string() + "'/job-$1.pdf\n"
         "printf '%s\\n%s\\n' \"$4\" \"$5\" > \"$out.options\"\n"
         "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
         "mv \"$out.part\" \"$out\"\n";
}

// The scheduler's own default policy, with its administrator named: the user running the
// test, who is known on the local socket without a password.
std::string Policy(const std::string& admin) {
  return "<Policy default>\n"
         "<Limit Create-Job Print-Job Print-URI Validate-Job>\nOrder deny,allow\n</Limit>\n"
         "<Limit Send-Document Send-URI Cancel-Job Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes "
         "Create-Job-Subscription Renew-Subscription Cancel-Subscription Get-Notifications Reprocess-Job "
         "Cancel-Current-Job Suspend-Current-Job Resume-Job Cancel-My-Jobs Close-Job CUPS-Move-Job "
         "CUPS-Authenticate-Job CUPS-Get-Document>\nOrder deny,allow\nRequire user @OWNER \"" + admin + "\"\n</Limit>\n"
         "<Limit Pause-Printer Resume-Printer Set-Printer-Attributes Enable-Printer Disable-Printer "
         "Pause-Printer-After-Current-Job Hold-New-Jobs Release-Held-New-Jobs Deactivate-Printer Activate-Printer "
         "Restart-Printer Shutdown-Printer Startup-Printer Promote-Job Schedule-Job-After Cancel-Jobs CUPS-Add-Printer "
         "CUPS-Delete-Printer CUPS-Add-Class CUPS-Delete-Class CUPS-Accept-Jobs CUPS-Reject-Jobs CUPS-Set-Default>\n"
         "Order deny,allow\nAuthType Default\nRequire user \"" + admin + "\"\n</Limit>\n"
         "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
}

}  // namespace

CupsServer::CupsServer() {
  const std::string cupsd = FindCupsd();
  if (cupsd.empty()) {
    mFailure = "cupsd is not installed (package cups)";
    return;
  }
  const int port = FreeLoopbackPort();
  if (port <= 0) {
    mFailure = "no free port on 127.0.0.1";
    return;
  }
  WriteConfiguration(port);
  if (!Start(cupsd)) return;
  // Up to 200 tries with pauses of 50 ms, so about 10 seconds. A scheduler that has ended is
  // noticed at once, and waitpid has then reaped it: mPid must be cleared, as the system may reuse
  // that number.
  for (int i = 0; i < 200 && !AcceptsOnLoopback(port); ++i) {
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
      mPid = -1;
      mFailure = "cupsd ended at start: " + ErrorLog();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!AcceptsOnLoopback(port)) {
    Stop();
    mFailure = "cupsd does not listen on port " + std::to_string(port) + ": " + ErrorLog();
    return;
  }
  mAddress = "127.0.0.1:" + std::to_string(port);
  // Changed only now that the scheduler answers, so a constructor that gave up earlier has nothing
  // to restore.
  SetEnv("CUPS_SERVER", mAddress, mHadServer, mOldServer);
  // An empty client configuration: no client.conf or lpoptions of the machine interferes.
  SetEnv("CUPS_SERVERROOT", mDir.file("client").string(), mHadServerRoot, mOldServerRoot);
  cupsSetServer(nullptr);  // forget a server libcups looked up before
}

CupsServer::~CupsServer() {
  // Without a running scheduler the environment was never touched, and restoring would unset
  // variables that the caller had set.
  if (!ok()) return;
  Stop();
  RestoreEnv("CUPS_SERVER", mHadServer, mOldServer);
  RestoreEnv("CUPS_SERVERROOT", mHadServerRoot, mOldServerRoot);
  cupsSetServer(nullptr);
}

NoCupsServerScope::NoCupsServerScope() {
  SetEnv("CUPS_SERVER", "127.0.0.1:1", mHadServer, mOldServer);
  // Makes libcups read CUPS_SERVER again instead of keeping the server it remembers for this
  // thread.
  cupsSetServer(nullptr);
}

NoCupsServerScope::~NoCupsServerScope() {
  RestoreEnv("CUPS_SERVER", mHadServer, mOldServer);
  cupsSetServer(nullptr);
}

void CupsServer::WriteConfiguration(int port) {
  const fs::path root = mDir.path();
  for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log", "bin/backend", "capture", "client"}) {
    fs::create_directories(root / d);
  }
  // ServerBin points at our own bin folder, so the system's helper programs are linked into it.
  // The backend folder is a real one that holds just the capture script, which keeps the machine's
  // devices out. An error while linking is ignored here.
  for (const char* d : {"daemon", "filter", "notifier"}) {
    std::error_code ec;
    fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root / "bin" / d, ec);
  }
  const std::string r = root.string();
  WriteFile(root / "etc/cups-files.conf",
            "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nCacheDir " + r + "/cache\nStateDir " + r +
                "/state\nTempDir " + r + "/spool/tmp\nServerBin " + r + "/bin\nAccessLog " + r +
                "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r +
                "/state/printcap\n");
  // Two listeners: the port serves the print clients, the socket serves DeleteQueue.
  WriteFile(root / "etc/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port) + "\nListen " + AdminSocket() +
                                         "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                         "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n" +
                                         Policy(cupsUser()));
  const std::string queue = "DeviceURI capture:/\nState Idle\nAccepting Yes\n";
  WriteFile(root / "etc/printers.conf", "<DefaultPrinter capture>\nInfo Capture\n" + queue + "</DefaultPrinter>\n"
                                        "<Printer second>\nInfo Second\n" + queue + "</Printer>\n"
                                        "<Printer refusing>\nInfo Refusing\nDeviceURI capture:/\nState Idle\n"
                                        "Accepting No\n</Printer>\n");
  const fs::path backend = root / "bin/backend/capture";
  WriteFile(backend, BackendScript(captureDir()));
  chmod(backend.c_str(), 0700);
}

bool CupsServer::Start(const std::string& cupsd) {
  const std::string conf = mDir.file("etc/cupsd.conf").string(), files = mDir.file("etc/cups-files.conf").string();
  const std::string out = mDir.file("log/stdout").string();
  // The strings are built before the fork because another thread may hold the allocator's lock at
  // that moment; the child then only makes system calls and replaces itself.
  const pid_t pid = fork();
  if (pid < 0) {
    mFailure = "fork failed";
    return false;
  }
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    // With -f the scheduler stays in the foreground, so mPid remains its process id for waitpid
    // and kill. If it can't be executed, the child exits with 127 and the constructor's polling
    // sees it end; Start itself has already returned true.
    execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  mPid = pid;
  return true;
}

void CupsServer::Stop() {
  if (mPid <= 0) return;
  kill(mPid, SIGTERM);
  // Allows about 5 seconds (100 times 50 ms) for an orderly end before SIGKILL. Each way out reaps
  // the child and clears mPid, so a second call does nothing.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
      mPid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(mPid, SIGKILL);
  waitpid(mPid, nullptr, 0);
  mPid = -1;
}

std::string CupsServer::ErrorLog() const {
  std::string log = ReadFile(mDir.file("log/stdout")) + ReadFile(mDir.file("log/error_log"));
  // Keeps the end, where the cause usually stands: of 5000 bytes, those from 3000 on. The error
  // log comes second, so the cut takes the captured output first.
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

std::string CupsServer::DeleteQueue(const std::string& name) const {
  http_t* http = httpConnect2(AdminSocket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return "the scheduler's local socket does not answer";
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // cupsDoRequest frees the request itself; only the response is ours to delete.
  ippDelete(cupsDoRequest(http, request, "/admin/"));
  // Statuses up to this one are the successful variants of IPP. The text is copied before the
  // connection is closed.
  const std::string error = cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? "" : cupsLastErrorString();
  httpClose(http);
  return error;
}

std::vector<fs::path> CupsServer::WaitForJobs(size_t count, std::chrono::seconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::vector<fs::path> jobs;
  while (true) {
    // Each round lists the folder afresh, otherwise jobs seen earlier would be counted again.
    jobs.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(captureDir(), ec)) {
      if (entry.path().extension() == ".pdf") jobs.push_back(entry.path());
    }
    // Tested after the listing, so even a time-out of zero looks once. More than `count` jobs may
    // come back.
    if (jobs.size() >= count || std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Sorts as text, not by number: job-10.pdf comes before job-9.pdf.
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}

}  // namespace zrtest
