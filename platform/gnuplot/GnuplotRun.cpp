// The gnuplot process that draws charts. Design: four pipes (commands to its stdin, terminal
// records from its descriptor 3, font replies to its descriptor 4, its error stream), all
// close-on-exec on our side so that children other threads start never hold them; per chart
// one poll loop reads the records and the error stream until the chart's sync record or the
// deadline, decoding records as they come so that font questions are answered while gnuplot
// waits.
#include "platform/gnuplot/GnuplotRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/gnuplot/ChildPipe.h"
#include "platform/gnuplot/GnuplotForwarder.h"
#include "platform/gnuplot/GnuplotStream.h"

extern char** environ;

namespace {

constexpr size_t kMaxErrorText = 64 * 1024;

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool MakePipe(Fd& read, Fd& write) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read.fd = fds[0];
  write.fd = fds[1];
  return true;
}

// A private folder that holds the run's files and is the child's HOME and working folder.
class RunFolder {
 public:
  RunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zreport-gnuplot-XXXXXX";
    if (::mkdtemp(pattern.data())) mPath = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  bool Ok() const { return !mPath.empty(); }
  const std::string& Path() const { return mPath; }
  bool Write(const std::string& name, const std::string& text) const {
    std::ofstream out(mPath + "/" + name, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
  }

 private:
  std::string mPath;
};

// The caller's environment for the child: its own HOME, numbers in the C form, no terminal
// choice of the caller's, no start-up files. LC_ALL would override LC_NUMERIC, so its value
// moves to LANG, where the categories set on their own still win.
std::vector<std::string> ChildEnvironment(const std::string& home) {
  std::vector<std::string> env;
  std::string all;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "LC_ALL") {
      all = entry.substr(7);
      continue;
    }
    if (name == "HOME" || name == "LC_NUMERIC" || name == "GNUTERM" || name == "GNUPLOT_LIB" ||
        name == "GNUPLOT_LUA_DIR" || name == "GNUPLOT_DRIVER_DIR" || name == "PWD" || (!all.empty() && name == "LANG"))
      continue;
    env.push_back(entry);
  }
  if (!all.empty()) {
    std::erase_if(env, [](const std::string& e) { return e.rfind("LANG=", 0) == 0; });
    env.push_back("LANG=" + all);
  }
  env.push_back("HOME=" + home);
  env.push_back("LC_NUMERIC=C");
  return env;
}

struct Spawned {
  pid_t pid = -1;
  std::string error;
};

Spawned Spawn(const RunFolder& folder, int commands, int stream, int reply, int errors) {
  Spawned out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, commands, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, 2);
  posix_spawn_file_actions_adddup2(&actions, stream, 3);
  posix_spawn_file_actions_adddup2(&actions, reply, 4);
  posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const std::vector<std::string> env = ChildEnvironment(folder.Path());
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(GnuplotProgram()), const_cast<char*>("-d"), nullptr};
  const int rc = posix_spawnp(&out.pid, GnuplotProgram(), &actions, &attr, argv, envp.data());
  if (rc != 0) {
    out.pid = -1;
    out.error = std::string("cannot run ") + GnuplotProgram() + ": " + std::strerror(rc);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return out;
}

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

const char* GnuplotProgram() {
  static const char* program = ::access("/usr/bin/gnuplot", X_OK) == 0 ? "/usr/bin/gnuplot" : "gnuplot";
  return program;
}

namespace {

// The one gnuplot process of this program, kept between charts. Commands come on its stdin:
// for each chart the terminal with the chart's size, a load of the chart's script file (a
// loaded file stops at its first error, gnuplot then reads on), and a sync request that the
// forwarder answers with a record of its own, after every record of the chart. A chart that
// runs past its time-out, a broken stream or a process that ended gets a new process for
// the next chart.
class GnuplotWorker {
 public:
  ~GnuplotWorker() { Stop(); }

  GnuplotRunResult Run(const GnuplotRunRequest& request, I_GnuplotTerminal& terminal) {
    GnuplotRunResult result;
    if (mPid < 0 && !Start(result.errors)) return result;
    result.started = true;
    std::string script;
    for (const std::string& line : request.commands) script += line + "\n";
    const std::string scriptFile = mFolder->Path() + "/chart.gp";
    // The script's path and the forwarder's are ours (a mkdtemp folder): no quote in them.
    const std::string terminalLine = "set terminal lua '" + mFolder->Path() + "/forwarder.lua' ";
    const std::string commands = terminalLine + std::to_string(request.width) + " " + std::to_string(request.height) +
                                 " " + std::to_string(request.vChar) + " " + std::to_string(request.hChar) +
                                 "\nload '" + scriptFile + "'\n" + terminalLine + "SYNC\n";
    if (!mFolder->Write("chart.gp", script) || !WriteWithoutSigpipe(mCommands.fd, commands)) {
      result.errors = "cannot hand the chart to gnuplot";
      Stop();
      return result;
    }
    GnuplotStreamDecoder decoder(terminal, [&](const std::string& answer) { return WriteWithoutSigpipe(mReply.fd, answer); });
    const Outcome outcome = Pump(decoder, result, NowMs() + request.timeout.count());
    result.timedOut = outcome == kTimedOut;
    result.streamBroken = decoder.Broken();
    if (outcome != kSynced || decoder.Broken()) Stop();
    return result;
  }

  void Stop() {
    if (mPid > 0) {
      ::kill(mPid, SIGKILL);
      while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    mPid = -1;
    for (Fd* fd : {&mCommands, &mStream, &mReply, &mErrors}) fd->Close();
    mFolder.reset();
  }

 private:
  enum Outcome { kSynced, kTimedOut, kEnded };

  bool Start(std::string& error) {
    mFolder = std::make_unique<RunFolder>();
    Fd commandsRead, streamWrite, replyRead, errorWrite;
    if (!mFolder->Ok() || !mFolder->Write("forwarder.lua", GnuplotForwarderScript()) ||
        !MakePipe(commandsRead, mCommands) || !MakePipe(mStream, streamWrite) || !MakePipe(replyRead, mReply) ||
        !MakePipe(mErrors, errorWrite)) {
      error = "cannot make the chart's working folder and pipes";
      Stop();
      return false;
    }
    const Spawned child = Spawn(*mFolder, commandsRead.fd, streamWrite.fd, replyRead.fd, errorWrite.fd);
    if (child.pid < 0) {
      error = child.error;
      Stop();
      return false;
    }
    mPid = child.pid;
    return true;
  }

  // Reads the records and the error stream until the sync record, the deadline or the end of
  // the process; then whatever the error stream still holds.
  Outcome Pump(GnuplotStreamDecoder& decoder, GnuplotRunResult& result, int64_t deadline) {
    char buffer[65536];
    Outcome outcome = kEnded;
    while (!decoder.Synced() && mStream.fd >= 0) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) return kTimedOut;
      if (!ReadSome(decoder, result, buffer, sizeof buffer, static_cast<int>(std::min<int64_t>(left, 1000)))) break;
    }
    if (decoder.Synced()) outcome = kSynced;
    while (mErrors.fd >= 0 && ReadErrors(result, buffer, sizeof buffer)) {
    }
    return outcome;
  }

  // False when the record stream has ended.
  bool ReadSome(GnuplotStreamDecoder& decoder, GnuplotRunResult& result, char* buffer, size_t size, int waitMs) {
    pollfd fds[2] = {{mStream.fd, POLLIN, 0}, {mErrors.fd, POLLIN, 0}};
    const int n = ::poll(fds, 2, waitMs);
    if (n < 0) return errno == EINTR;
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadErrors(result, buffer, size);
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
    const ssize_t got = ::read(mStream.fd, buffer, size);
    if (got < 0) return errno == EINTR;
    if (got == 0) return false;
    decoder.Feed(buffer, static_cast<size_t>(got));
    return !decoder.Broken();
  }

  // Takes what the error stream holds now; false when it holds nothing (or has ended).
  bool ReadErrors(GnuplotRunResult& result, char* buffer, size_t size) {
    pollfd fd{mErrors.fd, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    const ssize_t got = ::read(mErrors.fd, buffer, size);
    if (got <= 0) {
      if (got == 0) mErrors.Close();
      return false;
    }
    if (result.errors.size() < kMaxErrorText)
      result.errors.append(buffer, std::min(static_cast<size_t>(got), kMaxErrorText - result.errors.size()));
    return true;
  }

  std::unique_ptr<RunFolder> mFolder;
  pid_t mPid = -1;
  Fd mCommands, mStream, mReply, mErrors;
};

GnuplotWorker& Worker() {
  static GnuplotWorker worker;
  return worker;
}

}  // namespace

GnuplotRunResult RunGnuplot(const GnuplotRunRequest& request, I_GnuplotTerminal& terminal) {
  return Worker().Run(request, terminal);
}

void StopGnuplot() { Worker().Stop(); }
