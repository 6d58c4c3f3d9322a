#include <gtest/gtest.h>

#include "include/zreport/Engine.h"
#include "platform/kernel/KernelStart.h"
#include "platform/shared/KernelServerMode.h"

namespace {

// The cache size of the running kernel; 0 when none runs.
uint32_t RunningCache() { return fbl::ZorvaneInit(0, nullptr, nullptr, nullptr); }

// Each case starts and ends with no kernel running and server mode off.
class EngineStart : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    fbl::zsql::ZReport_Shutdown();
    Reset();
  }
  static void Reset() {
    fbl::gKernelInServerMode = false;
    fbl::ZorvaneShutDown();
  }
};

TEST_F(EngineStart, InitStartsTheKernelAndShutdownStopsItOnce) {
  fbl::zsql::ZReport_Shutdown();  // without Init: nothing happens
  EXPECT_EQ(RunningCache(), 0u);

  fbl::zsql::ZReport_Init();
  EXPECT_EQ(RunningCache(), 0xA00000u);
  fbl::zsql::ZReport_Shutdown();
  EXPECT_EQ(RunningCache(), 0u);

  // A second shutdown does not stop a kernel someone else started since.
  fbl::ZorvaneInit(4096, nullptr, nullptr, nullptr);
  fbl::zsql::ZReport_Shutdown();
  EXPECT_EQ(RunningCache(), 4096u);
}

TEST_F(EngineStart, AKernelTheHostStartedIsLeftAlone) {
  fbl::ZorvaneInit(4096, nullptr, nullptr, nullptr);
  fbl::zsql::ZReport_Init();
  EXPECT_EQ(RunningCache(), 4096u) << "no second start with the library's cache";
  fbl::zsql::ZReport_Shutdown();
  EXPECT_EQ(RunningCache(), 4096u);
}

TEST_F(EngineStart, ServerModeStartsAndStopsNothing) {
  fbl::gKernelInServerMode = true;
  fbl::zsql::ZReport_Init();
  EXPECT_EQ(RunningCache(), 0u);

  fbl::ZorvaneInit(4096, nullptr, nullptr, nullptr);  // the server's own kernel
  fbl::zsql::ZReport_Shutdown();
  EXPECT_EQ(RunningCache(), 4096u);
}

}  // namespace
