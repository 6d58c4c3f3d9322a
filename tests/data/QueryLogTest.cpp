/*
 * Checks that logging a query writes its text as one entry and, if a bind list is given, the
 * values in order as a second entry. A recording report collects the entries, so no database is
 * needed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/zreport/QueryLog.h"
#include "support/RecordingReport.h"

namespace {

using fbl::zsql::BindValues;
using fbl::zsql::LogQueryInfo;

fbl::smart_ptr<fbl::I_Value> Text(const wchar_t* text) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(text);
  return value;
}

TEST(QueryLog, QueryThenBindsAsErrorEntries) {
  zrtest::RecordingReport report;  // logging off: errors are kept all the same
  auto seven = fbl::CreateValueLong();
  seven->put_Long(7);
  fbl::smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(seven);
  binds->AddItem(nullptr);
  binds->AddItem(Text(L"abc"));
  LogQueryInfo(&report, L"SELECT *\r\nFROM t\nWHERE a = $1", binds);
  ASSERT_EQ(report.entries().size(), 2u);
  EXPECT_EQ(report.entries()[0].level, fbl::zsql::I_ReportLink::kLogError);
  // Each line-break character is replaced by one 0x1F, so "\r\n" gives two and "\n" one. The
  // literal is split because F is a hex digit.
  EXPECT_EQ(report.texts()[0], L"SELECT *\x1F\x1F" L"FROM t\x1FWHERE a = $1");
  EXPECT_EQ(report.texts()[1], L"Binds: ( 7, NULL, abc )");
  EXPECT_EQ(binds->get_RefsCount(), 1u) << "the function's reference is gone";
}

TEST(QueryLog, WithoutBindsOrReport) {
  zrtest::RecordingReport report;
  LogQueryInfo(&report, L"SELECT 1", nullptr);
  EXPECT_EQ(report.texts(), std::vector<std::wstring>{L"SELECT 1"});

  // An empty list still gets its entry; only a null one is left out.
  LogQueryInfo(&report, L"SELECT 2", fbl::smart_ptr<BindValues>(new BindValues));
  EXPECT_EQ(report.texts().back(), L"Binds: (  )");

  fbl::smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(fbl::CreateValueLong());  // a null value shows its own (empty) text
  LogQueryInfo(&report, L"SELECT 3", binds);
  EXPECT_EQ(report.texts().back(), L"Binds: (  )");

  LogQueryInfo(nullptr, L"SELECT 4", binds);
  // One entry from the first call and two from each of the next two make five; the call with a
  // null report adds none.
  EXPECT_EQ(report.entries().size(), 5u);
  EXPECT_EQ(binds->get_RefsCount(), 1u);
}

}  // namespace
