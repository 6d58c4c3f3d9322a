#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/shared/Export.h"

namespace fbl {

// A recursive mutex that knows how deep its owner holds it (a std::recursive_mutex cannot
// tell), so the engine lock can be released completely and taken back to the same depth.
class FBL_API Thread_Mutex_Win {
 public:
  void lock();
  void unlock();
  bool try_lock();
  // How many times the calling thread holds the mutex (0 when another thread or none does).
  uint32_t get_NestingLevel() const;

 private:
  std::mutex mMutex;
  std::atomic<std::thread::id> mOwner{};
  uint32_t mCount = 0;  // written only by the owner
};

// The process-wide lock that serialises all use of the database kernel.
FBL_API Thread_Mutex_Win& GetGlobalEngineLock();

// This thread never takes the engine lock. (constinit: no per-thread init wrapper, which
// the undefined-behaviour sanitizer misreads for a variable at the start of the TLS block.)
FBL_API extern constinit thread_local bool gIsThisDiagnoseMTThread;
// This thread's guards have marked the engine lock as taken.
FBL_API extern constinit thread_local bool gIsGlobalLockTaken;

}  // namespace fbl

// Takes the engine lock unless this thread already marked it as taken.
class FBL_API StGlobalEngineLock {
 public:
  StGlobalEngineLock();
  StGlobalEngineLock(bool enable, bool& takenFlag, fbl::Thread_Mutex_Win& lock);
  ~StGlobalEngineLock();
  StGlobalEngineLock(const StGlobalEngineLock&) = delete;
  StGlobalEngineLock& operator=(const StGlobalEngineLock&) = delete;

 private:
  fbl::Thread_Mutex_Win* mLock = nullptr;  // set when this guard took the lock
  bool* mTakenFlag = nullptr;
};

// Releases the engine lock completely for long or blocking work and takes it back to the
// caller's exact depth afterwards, also when the work throws.
class FBL_API StGlobalEngineUnlock {
 public:
  StGlobalEngineUnlock();
  StGlobalEngineUnlock(bool enable, fbl::Thread_Mutex_Win& lock);
  ~StGlobalEngineUnlock();
  StGlobalEngineUnlock(const StGlobalEngineUnlock&) = delete;
  StGlobalEngineUnlock& operator=(const StGlobalEngineUnlock&) = delete;

 private:
  fbl::Thread_Mutex_Win* mLock = nullptr;  // set when enabled
  uint32_t mDepth = 0;
  bool mWasTaken = false;
};
