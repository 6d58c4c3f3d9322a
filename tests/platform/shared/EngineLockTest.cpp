/*
 * Tests the global engine lock through its two scope guards: one takes the lock and marks the
 * current thread, the other gives it up for a stretch and then puts it back. The checks compare
 * the nesting level with the taken flag, and a second thread is asked whether the lock is really
 * free. The lock is shared by all tests here, so each one has to leave it at depth 0 for the next.
 */
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/shared/EngineLock.h"

namespace {

// The probe needs a thread of its own: the lock is recursive, so try_lock on the owning thread
// would succeed even while it is held. The join comes before `took` is read, so the read cannot
// race with the write.
bool OtherThreadCanTake(fbl::Thread_Mutex_Win& lock) {
  bool took = false;
  std::thread([&] {
    if (lock.try_lock()) {
      took = true;
      lock.unlock();
    }
  }).join();
  return took;
}

TEST(EngineLock, GuardTakesOnceAndMarksTheThread) {
  auto& lock = fbl::GetGlobalEngineLock();
  ASSERT_FALSE(fbl::gIsGlobalLockTaken);
  {
    StGlobalEngineLock outer;
    EXPECT_TRUE(fbl::gIsGlobalLockTaken);
    EXPECT_EQ(lock.get_NestingLevel(), 1u);
    {
      StGlobalEngineLock inner;  // already marked: does nothing
      EXPECT_EQ(lock.get_NestingLevel(), 1u);
    }
    EXPECT_TRUE(fbl::gIsGlobalLockTaken);
    EXPECT_FALSE(OtherThreadCanTake(lock));
  }
  EXPECT_FALSE(fbl::gIsGlobalLockTaken);
  EXPECT_EQ(lock.get_NestingLevel(), 0u);
  EXPECT_TRUE(OtherThreadCanTake(lock));
}

TEST(EngineLock, UnlockReleasesCompletelyAndRestoresTheExactDepth) {
  auto& lock = fbl::GetGlobalEngineLock();
  // Depth 0 covers a thread that holds nothing, where the guard must not take the lock on its way
  // out. With depth 3 the level goes from 3 to 0, to 1 under the inner guard, back to 0 and then
  // to 3.
  for (uint32_t depth : {0u, 1u, 3u}) {
    for (uint32_t i = 0; i < depth; ++i) lock.lock();
    {
      StGlobalEngineUnlock released;
      EXPECT_EQ(lock.get_NestingLevel(), 0u) << depth;
      EXPECT_TRUE(OtherThreadCanTake(lock)) << depth;
      {
        StGlobalEngineLock inner;  // inside a released stretch an inner guard really locks
        EXPECT_EQ(lock.get_NestingLevel(), 1u);
      }
    }
    EXPECT_EQ(lock.get_NestingLevel(), depth);
    for (uint32_t i = 0; i < depth; ++i) lock.unlock();
  }
}

TEST(EngineLock, DepthAndTakenFlagSurviveAnException) {
  auto& lock = fbl::GetGlobalEngineLock();
  StGlobalEngineLock held;
  lock.lock();  // depth 2
  try {
    StGlobalEngineUnlock released;
    EXPECT_FALSE(fbl::gIsGlobalLockTaken);
    throw std::runtime_error("generation failed");
  } catch (const std::runtime_error&) {
  }
  // Unwinding destroys `released` before the handler runs, so depth and flag are already back
  // here. The plain lock() is undone by hand below, and `held` gives up the other level at the end
  // of the scope.
  EXPECT_EQ(lock.get_NestingLevel(), 2u);
  EXPECT_TRUE(fbl::gIsGlobalLockTaken);
  lock.unlock();
}

TEST(EngineLock, DiagnoseThreadsNeverLock) {
  std::thread([] {
    fbl::gIsThisDiagnoseMTThread = true;
    StGlobalEngineLock guard;
    EXPECT_FALSE(fbl::gIsGlobalLockTaken);
    EXPECT_EQ(fbl::GetGlobalEngineLock().get_NestingLevel(), 0u);
  }).join();
}

TEST(EngineLock, SerialisesThreads) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        StGlobalEngineLock guard;
        // fetch_add returns the earlier value, so anything but 0 means another thread is between
        // its guard and its fetch_sub. The guard lives for one round, so the lock changes hands up
        // to 800 times (4 threads, 200 rounds each).
        if (inside.fetch_add(1) != 0) overlap = true;
        inside.fetch_sub(1);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(overlap);
}

}  // namespace
