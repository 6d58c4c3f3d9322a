#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/shared/EngineLock.h"

namespace zrtest {

// Runs `work` on this thread while another thread keeps trying the engine lock; true when
// that thread got it while the work ran, so the work left the lock free while it waited.
template <class Work>
bool EngineLockFreeDuring(Work work) {
  std::atomic<bool> done{false}, taken{false};
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    while (!done && !taken) {
      if (fbl::GetGlobalEngineLock().try_lock()) {
        taken = !done;
        fbl::GetGlobalEngineLock().unlock();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  work();
  done = true;
  other.join();
  return taken;
}

}  // namespace zrtest
