#include "data/SSHTunnelThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace fbl::zsql {
namespace {

// Enough for a tunnel to close its channel and session on a live connection.
constexpr auto kExitWait = std::chrono::seconds(5);

struct Threads {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
  std::atomic<bool> stopping{false};
};

// Never destroyed: the exit handler and late threads use it after static destruction began.
Threads& Registry() {
  static Threads* threads = new Threads;
  return *threads;
}

}  // namespace

TunnelThreadScope::TunnelThreadScope() {
  std::lock_guard lock(Registry().mutex);
  ++Registry().running;
}

TunnelThreadScope::~TunnelThreadScope() {
  Threads& threads = Registry();
  {
    std::lock_guard lock(threads.mutex);
    --threads.running;
  }
  threads.ended.notify_all();
}

bool TunnelsStopping() { return Registry().stopping.load(); }

void WaitForTunnelsAtExit() {
  Registry();
  std::atexit([] {
    Threads& threads = Registry();
    threads.stopping = true;
    std::unique_lock lock(threads.mutex);
    threads.ended.wait_for(lock, kExitWait, [&threads] { return threads.running == 0; });
  });
}

}  // namespace fbl::zsql
