/*
 * Implements the recursive engine lock and the two guards around it. Per-thread flags let nested
 * lock guards skip a lock their thread has already marked, and the unlock guard saves and restores
 * both the depth and the flag.
 */
#include "platform/shared/EngineLock.h"

namespace fbl {

constinit thread_local bool gIsThisDiagnoseMTThread = false;
constinit thread_local bool gIsGlobalLockTaken = false;

void Thread_Mutex_Win::lock() {
  const auto self = std::this_thread::get_id();
  // Relaxed order is enough: only this thread ever stores its own id, so a match means it holds
  // the mutex and may touch mCount.
  if (mOwner.load(std::memory_order_relaxed) == self) {
    ++mCount;
    return;
  }
  mMutex.lock();
  mOwner.store(self, std::memory_order_relaxed);
  mCount = 1;
}

bool Thread_Mutex_Win::try_lock() {
  const auto self = std::this_thread::get_id();
  if (mOwner.load(std::memory_order_relaxed) == self) {
    ++mCount;
    return true;
  }
  if (!mMutex.try_lock()) return false;
  mOwner.store(self, std::memory_order_relaxed);
  mCount = 1;
  return true;
}

void Thread_Mutex_Win::unlock() {
  if (mOwner.load(std::memory_order_relaxed) != std::this_thread::get_id()) return;  // not ours
  if (--mCount == 0) {
    // The owner is cleared while the mutex is still held; done later, it could erase the next
    // owner's id.
    mOwner.store(std::thread::id(), std::memory_order_relaxed);
    mMutex.unlock();
  }
}

uint32_t Thread_Mutex_Win::get_NestingLevel() const {
  return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id() ? mCount : 0;
}

Thread_Mutex_Win& GetGlobalEngineLock() {
  static Thread_Mutex_Win lock;
  return lock;
}

}  // namespace fbl

StGlobalEngineLock::StGlobalEngineLock()
    : StGlobalEngineLock(!fbl::gIsThisDiagnoseMTThread, fbl::gIsGlobalLockTaken, fbl::GetGlobalEngineLock()) {}

StGlobalEngineLock::StGlobalEngineLock(bool enable, bool& takenFlag, fbl::Thread_Mutex_Win& lock) {
  // mLock stays null here, so the destructor leaves the lock to the outer guard.
  if (!enable || takenFlag) return;
  lock.lock();
  takenFlag = true;
  mLock = &lock;
  mTakenFlag = &takenFlag;
}

StGlobalEngineLock::~StGlobalEngineLock() {
  if (!mLock) return;
  *mTakenFlag = false;
  mLock->unlock();
}

StGlobalEngineUnlock::StGlobalEngineUnlock()
    : StGlobalEngineUnlock(!fbl::gIsThisDiagnoseMTThread, fbl::GetGlobalEngineLock()) {}

StGlobalEngineUnlock::StGlobalEngineUnlock(bool enable, fbl::Thread_Mutex_Win& lock) {
  if (!enable) return;
  mLock = &lock;
  // Locking once more makes the unlocks valid even for a thread that held nothing. Held twice, the
  // level becomes 3, mDepth is 2, three unlocks release it, and the destructor locks twice.
  lock.lock();
  mDepth = lock.get_NestingLevel() - 1;
  for (uint32_t i = 0; i <= mDepth; ++i) lock.unlock();
  mWasTaken = fbl::gIsGlobalLockTaken;
  // Cleared so that guards created during the work really take the lock.
  fbl::gIsGlobalLockTaken = false;
}

StGlobalEngineUnlock::~StGlobalEngineUnlock() {
  if (!mLock) return;
  for (uint32_t i = 0; i < mDepth; ++i) mLock->lock();
  fbl::gIsGlobalLockTaken = mWasTaken;
}
