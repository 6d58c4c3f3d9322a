#include "host/SignalCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace zrhost {
namespace {

// The handler may only use what is async-signal-safe: the path sits in a fixed buffer, filled
// before the handlers are in place and emptied after they are gone.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
char gPath[4096];
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

void RemoveAndDie(int signal) {
  if (gPath[0] != '\0') unlink(gPath);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered when the handler returns, as the signal was blocked meanwhile
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const std::string& path) {
  if (path.size() < sizeof gPath) std::memcpy(gPath, path.c_str(), path.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveAndDie;
  sigfillset(&action.sa_mask);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gPrevious[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

RemoveOnSignal::~RemoveOnSignal() {
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gPath[0] = '\0';
}

}  // namespace zrhost
