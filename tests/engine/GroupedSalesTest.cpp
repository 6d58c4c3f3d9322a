/*
 * Prints the placed layout of a grouped sales report, then its log, to standard output, with no
 * expectations.
 */
#include <gtest/gtest.h>

#include "engine/GenerationSupport.h"

namespace {

using namespace zrtest;

TEST(GroupedSales, Dump) {
  GenerationData data;
  ReportPtr report = data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"));
  std::wcout << DumpLayout(Engine(report)) << std::endl;
  std::wcout << report->TakeLogs().wstr() << std::endl;
}

}  // namespace
