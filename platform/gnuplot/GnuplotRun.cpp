// The child process of a chart. Design: three pipes (terminal records from the child on its
// descriptor 3, font replies to its descriptor 4, its error stream), all close-on-exec on our
// side so that children other threads start never hold them; one poll loop reads the records
// and the error stream until both end or the deadline passes, decoding records as they come
// so that font questions are answered while the child waits.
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

std::string ScriptText(const GnuplotRunRequest& request, const std::string& forwarder) {
  // The forwarder's path is ours (a mkdtemp folder), so it holds no quote.
  std::string text = "set terminal lua '" + forwarder + "' " + std::to_string(request.width) + " " +
                     std::to_string(request.height) + " " + std::to_string(request.vChar) + " " +
                     std::to_string(request.hChar) + "\n";
  for (const std::string& line : request.commands) text += line + "\n";
  return text;
}

struct Spawned {
  pid_t pid = -1;
  std::string error;
};

Spawned Spawn(const RunFolder& folder, int stream, int reply, int errors) {
  Spawned out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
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
  const std::string script = folder.Path() + "/chart.gp";
  char* argv[] = {const_cast<char*>(GnuplotProgram()), const_cast<char*>("-d"), const_cast<char*>(script.c_str()),
                  nullptr};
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

// Reads both streams until they end or the deadline passes; false at the deadline.
bool Pump(Fd& stream, Fd& errors, GnuplotStreamDecoder& decoder, GnuplotRunResult& result, int64_t deadline) {
  char buffer[65536];
  while (stream.fd >= 0 || errors.fd >= 0) {
    pollfd fds[2] = {{stream.fd, POLLIN, 0}, {errors.fd, POLLIN, 0}};
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    const int n = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (n < 0 && errno != EINTR) return true;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        (i == 0 ? stream : errors).Close();
      } else if (i == 0) {
        if (!decoder.Feed(buffer, static_cast<size_t>(got))) result.streamBroken = true;
      } else if (result.errors.size() < kMaxErrorText) {
        result.errors.append(buffer, std::min(static_cast<size_t>(got), kMaxErrorText - result.errors.size()));
      }
    }
  }
  return true;
}

}  // namespace

const char* GnuplotProgram() {
  static const char* program = ::access("/usr/bin/gnuplot", X_OK) == 0 ? "/usr/bin/gnuplot" : "gnuplot";
  return program;
}

GnuplotRunResult RunGnuplot(const GnuplotRunRequest& request, I_GnuplotTerminal& terminal) {
  GnuplotRunResult result;
  RunFolder folder;
  if (!folder.Ok() || !folder.Write("forwarder.lua", GnuplotForwarderScript()) ||
      !folder.Write("chart.gp", ScriptText(request, folder.Path() + "/forwarder.lua"))) {
    result.errors = "cannot make the chart's working folder";
    return result;
  }
  Fd streamRead, streamWrite, replyRead, replyWrite, errorRead, errorWrite;
  if (!MakePipe(streamRead, streamWrite) || !MakePipe(replyRead, replyWrite) || !MakePipe(errorRead, errorWrite)) {
    result.errors = "cannot make pipes for gnuplot";
    return result;
  }
  const Spawned child = Spawn(folder, streamWrite.fd, replyRead.fd, errorWrite.fd);
  streamWrite.Close();
  replyRead.Close();
  errorWrite.Close();
  if (child.pid < 0) {
    result.errors = child.error;
    return result;
  }
  result.started = true;
  GnuplotStreamDecoder decoder(terminal, [&](const std::string& answer) { return WriteWithoutSigpipe(replyWrite.fd, answer); });
  if (!Pump(streamRead, errorRead, decoder, result, NowMs() + request.timeout.count())) {
    result.timedOut = true;
    ::kill(child.pid, SIGKILL);
  }
  replyWrite.Close();
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (decoder.Broken()) result.streamBroken = true;
  return result;
}
