#include <gtest/gtest.h>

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

}  // namespace
