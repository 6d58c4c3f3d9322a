#pragma once

#include "platform/shared/EngineLock.h"

// One call of the report's public interface, serialised on the report's own call lock so a
// report shared by several threads (page count and printing at once) is used by one at a
// time. A thread coming from outside lets go of the engine lock before it waits: the thread
// inside may need that lock to go on. Calls that come back into the report from inside
// (the lock already held by this thread) pass straight through and leave the engine lock as
// it is. The engine lock is taken back, to its depth, when the call ends.
class StReportCall {
 public:
  explicit StReportCall(fbl::Thread_Mutex_Win& callLock)
      : mUnlock(callLock.get_NestingLevel() == 0, fbl::GetGlobalEngineLock()), mLock(callLock) {
    mLock.lock();
  }
  ~StReportCall() { mLock.unlock(); }
  StReportCall(const StReportCall&) = delete;
  StReportCall& operator=(const StReportCall&) = delete;

 private:
  StGlobalEngineUnlock mUnlock;  // before the lock: released first, taken back last
  fbl::Thread_Mutex_Win& mLock;
};
