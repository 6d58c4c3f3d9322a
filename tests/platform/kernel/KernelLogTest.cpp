#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/kernel/KernelLog.h"
#include "platform/shared/ReportsMode.h"

namespace {

TEST(KernelLog, WritesOnlyWhileReportsModeIsSet) {
  std::vector<std::pair<std::string, std::wstring>> entries;
  fbl::SetKernelLogSink([&](const std::string& title, const fbl::String& text) { entries.emplace_back(title, text.wstr()); });
  fbl::gReportsMode = 0;
  fbl::LogReportMessage("For query", L"SELECT 1", true);
  EXPECT_TRUE(entries.empty());
  fbl::gReportsMode = 1;
  fbl::LogReportMessage("For query", L"SELECT 1", true);
  fbl::LogReportMessage("Kernel error", L"near \"x\": syntax error", true);
  fbl::SetKernelLogSink(nullptr);
  fbl::gReportsMode = 0;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, "For query");
  EXPECT_EQ(entries[1].second, L"near \"x\": syntax error");
  // Without a sink the entries go nowhere: the host's standard error shows the report's log.
  fbl::gReportsMode = 1;
  testing::internal::CaptureStderr();
  fbl::LogReportMessage("For query", L"SELECT 1", true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  fbl::gReportsMode = 0;
}

// A sink may call back into the log: it removes itself, or its own calls log again. Each
// hung the process on the sink's lock; what the sink logs itself goes nowhere.
TEST(KernelLog, ASinkMayCallBackIntoTheLog) {
  std::vector<std::wstring> entries;
  fbl::SetKernelLogSink([&](const std::string&, const fbl::String& text) {
    entries.push_back(text.wstr());
    fbl::LogReportMessage("From the sink", L"inner", true);
    if (text.wstr() == L"last") fbl::SetKernelLogSink(nullptr);
  });
  fbl::gReportsMode = 1;
  // On a thread of its own, left behind if it hangs, so the test fails instead of waiting.
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> run = finished->get_future();
  std::thread([finished] {
    fbl::LogReportMessage("For query", L"first", true);
    fbl::LogReportMessage("For query", L"last", true);
    fbl::LogReportMessage("For query", L"after", true);
    finished->set_value();
  }).detach();
  const bool done = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  fbl::gReportsMode = 0;
  ASSERT_TRUE(done) << "the sink's call back into the log hangs";
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"first", L"last"}));
}

}  // namespace
