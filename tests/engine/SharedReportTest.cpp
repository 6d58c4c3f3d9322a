// Reports used from several threads at once, as an embedder's web server would: one report
// shared by all (its calls are serialised on its own lock), and one report per thread. Each
// print must come out as it does alone. `make tsan` runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GenerationSupport.h"
#include "LT/text/Utf8.h"
#include "include/zreport/PrintTargets.h"
#include "platform/shared/Exceptions.h"

namespace {

using namespace zrtest;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
constexpr int kThreads = 4;
constexpr int kRounds = 2;

// The targets printed, each a different drawing context.
constexpr uint32_t kTargets[] = {fbl::zsql::kToPageScript, fbl::zsql::kToSVG, fbl::zsql::kToPicture_PNG,
                                 fbl::zsql::kToHTML};

// The print, with the numbers cairo gives its surfaces in turn taken out of SVG.
std::string Print(fbl::zsql::I_ZReportEx& report, uint32_t type) {
  void* block = nullptr;
  uint32_t size = 0;
  report.PrintToBuffer(block, size, type, 1, 1);
  const std::string bytes = block ? std::string(static_cast<const char*>(block), size) : std::string();
  report.ReleaseBuffer(block);
  static const std::regex kSurfaceId("surface[0-9]+");
  return std::regex_replace(bytes, kSurfaceId, "surface");
}

ReportPtr MakeSalesReport(const GenerationData& data) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml"));
  report->UseFixedEnvironment();
  return report;
}

// What each target gives when one thread prints alone.
std::vector<std::string> Alone(const GenerationData& data) {
  ReportPtr report = MakeSalesReport(data);
  std::vector<std::string> prints;
  for (const uint32_t type : kTargets) prints.push_back(Print(*report, type));
  return prints;
}

TEST(SharedReport, ManyThreadsPrintingOneReport) {
  GenerationData data;
  const std::vector<std::string> alone = Alone(data);
  ReportPtr report = MakeSalesReport(data);
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<uint32_t> pages(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        pages[t] = report->get_PageCount();
        // Pages made again while the others print.
        if (t == 0) report->UseFixedEnvironment();
        for (const uint32_t type : kTargets) seen[t].push_back(Print(*report, type));
        report->TakeLogs();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(pages[t], 2u);
    ASSERT_EQ(seen[t].size(), kRounds * std::size(kTargets));
    for (size_t i = 0; i < seen[t].size(); ++i) {
      EXPECT_TRUE(seen[t][i] == alone[i % std::size(kTargets)]) << "thread " << t << ", print " << i;
    }
  }
}

TEST(SharedReport, ManyThreadsEachWithItsOwnReport) {
  GenerationData data;
  const std::vector<std::string> alone = Alone(data);
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        ReportPtr report = MakeSalesReport(data);
        for (const uint32_t type : kTargets) seen[t].push_back(Print(*report, type));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), kRounds * std::size(kTargets));
    for (size_t i = 0; i < seen[t].size(); ++i) {
      EXPECT_TRUE(seen[t][i] == alone[i % std::size(kTargets)]) << "thread " << t << ", print " << i;
    }
  }
}

// Reports of their own over one data source, some with a failing query: each report's log
// holds its own failure and nobody else's (the source has one parent report for its log).
TEST(SharedReport, ReportsSharingADataSourceLogTheirOwnQueries) {
  // More reports than the tests above: a failing query ends quickly, so the window in
  // which another report takes the source over is narrow.
  constexpr int kSharers = 8;
  constexpr int kTurns = 6;
  GenerationData data;
  std::vector<std::wstring> logs(kSharers * kTurns);
  std::vector<std::thread> threads;
  for (int t = 0; t < kSharers; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kTurns; ++round) {
        const std::wstring table = t % 2 ? L"missing" + std::to_wstring(t) : L"sales";
        ReportPtr report(fbl::zsql::CreateZReport(nullptr, data.source, L"SELECT region, item, amount FROM " + table,
                                                  Fixture("grouped_sales.xml")));
        try {
          report->get_PageCount();
        } catch (const fbl::xException&) {
        }
        logs[t * kTurns + round] = report->TakeLogs().wstr();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kSharers; ++t) {
    for (int round = 0; round < kTurns; ++round) {
      const std::wstring& log = logs[t * kTurns + round];
      const std::wstring own = L"no such table: missing" + std::to_wstring(t);
      EXPECT_EQ(log.find(L"missing") == std::wstring::npos, t % 2 == 0) << "thread " << t << ": " << LT::ToUtf8String(log);
      if (t % 2) {
        EXPECT_NE(log.find(own), std::wstring::npos) << "thread " << t << ": " << LT::ToUtf8String(log);
      }
      for (int other = 1; other < kSharers; other += 2) {
        if (other != t) {
          EXPECT_EQ(log.find(L"missing" + std::to_wstring(other)), std::wstring::npos) << "thread " << t;
        }
      }
    }
  }
}

}  // namespace
