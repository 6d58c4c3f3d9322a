// The grouped report of 10,000 records from PostgreSQL, from MariaDB and from SQLite in one
// run: the time to fill the cursor (query, transfer, caching), to generate the pages and to
// write the PDF, and the cursor fill's share of the whole. The servers are the tests' own
// (tests/support/DatabaseServers.h), started for the run on loopback.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "GroupedDefinition.h"
#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/PrintTargets.h"
#include "include/zreport/Report.h"
#include "support/DatabaseServers.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using namespace zrbench;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;
constexpr int kRuns = 5;

// Builds one script for all three databases: a CREATE TABLE, then a single INSERT carrying every
// record. The INSERT names no columns, so a row must list its values in the table's order, the
// group first and then c1 onwards.
std::string DataScript() {
  std::string script = "CREATE TABLE data (grp VARCHAR(10)";
  for (int c = 1; c <= kColumns; ++c) script += ", c" + std::to_string(c) + " INTEGER";
  script += ");\nINSERT INTO data VALUES ";
  for (int r = 0; r < kRecords; ++r) {
    script += std::string(r ? ",\n(" : "(") + "'" + GroupOf(r, kRecords) + "'";
    for (int c = 1; c <= kColumns; ++c) script += ", " + std::to_string(ValueOf(r, c));
    script += ")";
  }
  return script + ";\n";
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Times {
  // The start values lie far above a real run in seconds, so the first std::min replaces them.
  double fill = 1e9, generate = 1e9, pdf = 1e9;
  uint32_t pages = 0;
};

// The best of several runs of each step.
Times Measure(const std::function<fbl::smart_ptr<fbl::zsql::I_DataSource>()>& open) {
  Times best;
  // Opened once, before the clock starts, so the time open() takes counts in none of the steps.
  fbl::smart_ptr<fbl::zsql::I_DataSource> source = open();
  for (int run = 0; run < kRuns; ++run) {
    auto start = Clock::now();
    auto cursor = source->SqlSelect(L"SELECT * FROM data ORDER BY grp, c1", fbl::zsql::kLocationClient,
                                    fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, nullptr);
    best.fill = std::min(best.fill, Since(start));
    start = Clock::now();
    fbl::smart_ptr<fbl::zsql::I_ZReportEx> report(fbl::zsql::CreateZReport(nullptr, cursor, Definition()));
    // The page count is asked for inside the timed step, and it also serves as the last page for
    // the PDF below.
    best.pages = report->get_PageCount();
    best.generate = std::min(best.generate, Since(start));
    start = Clock::now();
    void* block = nullptr;
    uint32_t size = 0;
    report->PrintToBuffer(block, size, fbl::zsql::kToPDF, 1, best.pages);
    // The buffer handed out by PrintToBuffer goes back on each run, and its release counts in the
    // PDF time.
    report->ReleaseBuffer(block);
    best.pdf = std::min(best.pdf, Since(start));
  }
  // Each minimum is kept on its own, so the three times may come from different runs.
  return best;
}

void Print(const char* name, const Times& t) {
  // With fill 0.03 s, generate 0.06 s and PDF 0.01 s, the cursor fill is 33.3 % of the pages' time
  // and 30.0 % of the whole.
  const double pages = t.fill + t.generate, whole = pages + t.pdf;
  std::printf("%-10s %5u pages  fill %7.1f ms  generate %7.1f ms  pdf %7.1f ms  fill share %5.1f %% of pages, %5.1f %% "
              "with pdf\n",
              name, t.pages, t.fill * 1e3, t.generate * 1e3, t.pdf * 1e3, 100 * t.fill / pages, 100 * t.fill / whole);
}

bool Ready(const zrtest::DatabaseServer& server, const char* name) {
  if (server.ok()) return true;
  std::fprintf(stderr, "%s: %s\n", name, server.failure().c_str());
  return false;
}

}  // namespace

int main() {
  const std::string script = DataScript();
  zrtest::TempDir dir;
  zrtest::RunSql(dir.file("data.db"), script);
  std::printf("%d records in %d groups, %d integer columns; best of %d runs\n", kRecords, kGroups, kColumns, kRuns);
  Print("SQLite", Measure([&] { return fbl::zsql::Create_DataSource_zSQLite_local(dir.file("data.db").wstring()); }));
  zrtest::PostgresServer& postgres = zrtest::SharedPostgres();
  // Ready is asked first so that the script is not sent to a server that failed to start; an empty
  // result from Exec lets the measurement go ahead. A server left out does not change the exit
  // code.
  if (Ready(postgres, "PostgreSQL") && postgres.Exec(script).empty()) {
    Print("PostgreSQL", Measure([&] { return fbl::zsql::Create_DataSource_Postgre(postgres.Params()); }));
  }
  zrtest::MariaDbServer& mariadb = zrtest::SharedMariaDb();
  if (Ready(mariadb, "MariaDB") && mariadb.Exec(script).empty()) {
    Print("MariaDB", Measure([&] { return fbl::zsql::Create_DataSource_MySQL(mariadb.Params()); }));
  }
  return 0;
}
