/*
 * Tests how a project turns a stored definition plus a data source into a report. The data may
 * come from a connection URL, an open kernel database or a ready cursor, and the definition is
 * found by name or by position in the sorted report list. The tests count the records behind the
 * finished report's cursor to show that the query really reached the data, and compare error codes
 * for the failures. The last two cover a closed project and the lifetime link between report and
 * project.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/Exceptions.h"
#include "support/Reports.h"
#include "tests/project/ProjectFixture.h"

namespace {

using fbl::String;
using zrtest::Engine;
using zrtest::ProjectPtr;
using zrtest::ReportPtr;

constexpr const wchar_t* kDefinition = L"<properties/>";

// The code of the xException a call raises; 0 when it raises none.
uint32_t ErrorCode(const std::function<void()>& call) {
  // Whatever the call returns is discarded, so a test that expects an error sees 0 if the call
  // succeeds.
  try {
    call();
  } catch (const fbl::xException& e) {
    return e.get_ErrorCode();
  }
  return 0;
}

class ProjectReports : public zrtest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    zrtest::RunSql(dir.file("data.db"), "CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3);");
    url = L"sqlite://" + dir.file("data.db").wstring();
    project = Local();
    project->Create();
    project->put_ItemData(project->AddItem(L"/", L"Report", L"Sales"), kDefinition);
    project->put_ItemData(project->AddItem(L"/", L"Label", L"Address"), kDefinition);
    // This item is left without data on purpose, to reach the error for a report that has no
    // definition. In name order the positions are Address 1, Empty 2 and Sales 3.
    project->AddItem(L"/", L"Report", L"Empty");
  }

  // The records the report's main cursor gives.
  static uint32_t Records(const ReportPtr& report) {
    auto cursor = Engine(report).get_Cursor();
    // A report without a cursor counts as 0 records, so the comparison fails cleanly instead of
    // dereferencing null.
    return cursor ? cursor->get_RecordCount() : 0;
  }

  std::wstring url;
  ProjectPtr project;
};

TEST_F(ProjectReports, ByNameAndByIndexOverAConnectionUrl) {
  ReportPtr report = project->MakeReportByName(L"Sales", url, L"SELECT a FROM t", nullptr);
  ASSERT_TRUE(report);
  EXPECT_EQ(Engine(report).query.mainQuery, L"SELECT a FROM t");
  EXPECT_EQ(Records(report), 3u);  // SELECT count(*) FROM t

  // Position 1 is the first name in order: Address (a label).
  ReportPtr first = project->MakeReportByIndex(1, url, L"SELECT a FROM t WHERE a > 1", nullptr);
  // Of the rows 1, 2 and 3, the condition a > 1 keeps two.
  EXPECT_EQ(Records(first), 2u);

  // Each kind of failure has its own code: 611585 for an unknown name, 611601 for a position
  // outside 1 to 3, 611602 for a missing definition and 611592 for an unknown scheme.
  EXPECT_EQ(ErrorCode([&] { project->MakeReportByName(L"None", url, L"", nullptr); }), 611585u);
  EXPECT_EQ(ErrorCode([&] { project->MakeReportByIndex(0, url, L"", nullptr); }), 611601u);
  EXPECT_EQ(ErrorCode([&] { project->MakeReportByIndex(4, url, L"", nullptr); }), 611601u);
  EXPECT_EQ(ErrorCode([&] { project->MakeReportByIndex(2, url, L"", nullptr); }), 611602u);  // Empty
  EXPECT_EQ(ErrorCode([&] { project->MakeReportByName(L"Sales", L"nosuch://x", L"", nullptr); }), 611592u);
}

TEST_F(ProjectReports, OverAKernelDatabaseWithOrWithoutAQuery) {
  auto db = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageDisk, false);
  db->get_Database()->put_Location(fbl::CreateDiskLocation(dir.file("data.db").string().c_str()));
  db->get_Database()->Open();
  ReportPtr queried = project->MakeQueryReportByName(L"Sales", db, L"SELECT a FROM t", fbl::zsql::kLocationClient,
                                                     fbl::zsql::kLockNone, fbl::zsql::kRandomAccess, nullptr);
  EXPECT_EQ(Engine(queried).query.mainQuery, L"SELECT a FROM t");
  EXPECT_EQ(Records(queried), 3u);
  // Position 3 is Sales. With an empty query the report still gets its data source, but no main
  // query is set.
  ReportPtr plain = project->MakeQueryReportByIndex(3, db, L"", fbl::zsql::kLocationClient, fbl::zsql::kLockNone,
                                                    fbl::zsql::kRandomAccess, nullptr);
  EXPECT_EQ(Engine(plain).query.mainQuery, L"");
  EXPECT_TRUE(Engine(plain).query.dataSource);
  // A null database raises the bad-parameter code, whereas a null cursor in MakeReportWithCursor
  // just gives a null report.
  EXPECT_EQ(ErrorCode([&] {
              project->MakeQueryReportByName(L"Sales", nullptr, L"", fbl::zsql::kLocationClient, fbl::zsql::kLockNone,
                                             fbl::zsql::kRandomAccess, nullptr);
            }),
            611604u);
}

TEST_F(ProjectReports, OverAKernelCursorOrNothing) {
  auto db = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageDisk, false);
  db->get_Database()->put_Location(fbl::CreateDiskLocation(dir.file("data.db").string().c_str()));
  db->get_Database()->Open();
  // The filter leaves rows 1 and 3, so the report must use this cursor's rows and not the whole
  // table.
  auto cursor = db->SqlSelect(L"SELECT a FROM t WHERE a <> 2", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                              fbl::zsql::kRandomAccess, nullptr);
  ReportPtr report = project->MakeReportWithCursor(L"Sales", cursor);
  ASSERT_TRUE(report);
  EXPECT_EQ(Records(report), 2u);
  // On an open project this variant answers an unknown name, an empty definition or a null cursor
  // with a null report, so callers must test the result rather than rely on an exception.
  EXPECT_FALSE(project->MakeReportWithCursor(L"None", cursor));
  EXPECT_FALSE(project->MakeReportWithCursor(L"Empty", cursor));
  EXPECT_FALSE(project->MakeReportWithCursor(L"Sales", nullptr));
}

TEST_F(ProjectReports, AClosedProjectMakesNoReports) {
  project->Close();
  // The database is given no location and is not opened: the closed project has to be noticed
  // before the data source is used. That also holds for the null cursor below, which raises here
  // although it gives a null report on an open project.
  auto db = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageDisk, false);
  const std::function<void()> calls[] = {
      [&] { project->MakeReportByName(L"Sales", url, L"", nullptr); },
      [&] { project->MakeReportByIndex(1, url, L"", nullptr); },
      [&] { project->MakeQueryReportByName(L"Sales", db, L"", fbl::zsql::kLocationClient, fbl::zsql::kLockNone,
                                           fbl::zsql::kRandomAccess, nullptr); },
      [&] { project->MakeQueryReportByIndex(1, db, L"", fbl::zsql::kLocationClient, fbl::zsql::kLockNone,
                                            fbl::zsql::kRandomAccess, nullptr); },
      [&] { project->MakeReportWithCursor(L"Sales", nullptr); },
  };
  for (const auto& call : calls) EXPECT_EQ(ErrorCode(call), 365829u);
}

// The host may drop its project first: the report keeps it until the report goes.
TEST_F(ProjectReports, AReportKeepsItsProjectAlive) {
  ReportPtr report = project->MakeReportByName(L"Sales", url, L"SELECT a FROM t", nullptr);
  // This pointer holds no reference. It stays valid after the reset just because the report keeps
  // the project, so report must outlive every use of raw.
  fbl::zsql::I_ZProjectEx* raw = project.get();
  const uint32_t held = raw->get_RefsCount();
  project.reset();
  // The reset gives up exactly the fixture's own reference; what remains must include the
  // report's.
  EXPECT_EQ(raw->get_RefsCount(), held - 1);
  EXPECT_GE(raw->get_RefsCount(), 1u);
  report->get_PageCount();  // generation reads the project's locale
  EXPECT_TRUE(raw->get_IsOpen());
}

}  // namespace
