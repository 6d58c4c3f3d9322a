#include "data/SSHTunnelThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>

namespace fbl::zsql {
namespace {

// Enough for a tunnel to close its channel and session on a live connection.
constexpr auto kExitWait = std::chrono::seconds(5);

struct TunnelThread {
  std::thread thread;
  bool done = false;  // the body has returned; what is left is the thread's own end
};

struct Threads {
  std::mutex mutex;
  std::condition_variable ended;
  std::list<TunnelThread> threads;  // stable addresses for the threads' own entries
  std::atomic<bool> stopping{false};

  // Joins the threads whose body has returned (quick: they only end), under the mutex.
  void JoinDone() {
    for (auto it = threads.begin(); it != threads.end();) {
      if (!it->done || !it->thread.joinable()) {
        ++it;
        continue;
      }
      it->thread.join();
      it = threads.erase(it);
    }
  }
};

// Never destroyed: the exit handler and late threads use it after static destruction began.
Threads& Registry() {
  static Threads* threads = new Threads;
  return *threads;
}

}  // namespace

void StartTunnelThread(std::function<void()> body) {
  Threads& r = Registry();
  std::lock_guard lock(r.mutex);
  r.JoinDone();
  TunnelThread& entry = r.threads.emplace_back();
  entry.thread = std::thread([&r, &entry, body = std::move(body)] {
    body();
    {
      std::lock_guard done(r.mutex);
      entry.done = true;
    }
    r.ended.notify_all();
  });
}

bool TunnelsStopping() { return Registry().stopping.load(); }

void WaitForTunnelsAtExit() {
  Registry();
  std::atexit([] {
    Threads& r = Registry();
    r.stopping = true;
    std::unique_lock lock(r.mutex);
    r.ended.wait_for(lock, kExitWait, [&r] {
      for (const TunnelThread& t : r.threads) {
        if (!t.done) return false;
      }
      return true;
    });
    r.JoinDone();
    // A thread still busy after the wait is left to the end of the process; its entry stays.
    for (TunnelThread& t : r.threads) t.thread.detach();
  });
}

}  // namespace fbl::zsql
