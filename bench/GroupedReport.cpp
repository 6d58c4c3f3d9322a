// Page generation without output: a grouped report of 7 columns with a subtotal per group
// and page numbers, over 10,000 to 100,000 records in 40 groups. Each size runs in a child
// process of its own, so its peak memory is its own.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GroupedDefinition.h"
#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/Report.h"

namespace {

using namespace zrbench;


// Ends the whole process on an error; called from Measure, that is the child, not the benchmark.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    std::exit(1);
  }
}

void MakeDatabase(const std::string& path, int records) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string columns;
  for (int c = 1; c <= kColumns; ++c) columns += ", c" + std::to_string(c) + " INTEGER";
  Exec(db, "CREATE TABLE data(grp TEXT" + columns + ")");
  // One transaction around all the inserts; otherwise SQLite would commit each row on its own,
  // which is far slower.
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  // The eight placeholders are the group and kColumns values, so this text has to change with
  // kColumns.
  sqlite3_prepare_v2(db, "INSERT INTO data VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int r = 0; r < records; ++r) {
    const std::string group = GroupOf(r, records);
    // SQLITE_TRANSIENT makes SQLite copy the text, as the string dies at the end of each pass.
    sqlite3_bind_text(insert, 1, group.c_str(), -1, SQLITE_TRANSIENT);
    // Parameters count from 1 and the first is the group, so column c goes to c + 1.
    for (int c = 1; c <= kColumns; ++c) sqlite3_bind_int(insert, c + 1, ValueOf(r, c));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// Runs in the child: prints records, pages, seconds, records per second and peak memory.
void Measure(int records) {
  // The process id keeps each child's file apart.
  const std::string path = (std::filesystem::temp_directory_path() / ("zr_bench_" + std::to_string(getpid()) + ".db")).string();
  MakeDatabase(path, records);
  {
    // The inner block destroys the report, cursor and source before the file is removed.
    auto source = fbl::zsql::Create_DataSource_zSQLite_local(std::wstring(path.begin(), path.end()));
    auto cursor = source->SqlSelect(L"SELECT * FROM data", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                                    fbl::zsql::kRandomAccess, nullptr);
    fbl::smart_ptr<fbl::zsql::I_ZReportEx> report(fbl::zsql::CreateZReport(nullptr, cursor, Definition()));
    struct rusage before {};
    // ru_maxrss is a peak and never falls, so this reading shows how much of the final figure was
    // reached before generation.
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    // The only call inside the timed span; building the database and creating the report stay
    // outside it.
    const uint32_t pages = report->get_PageCount();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%8d records %6u pages %8.3f s %9.0f records/s  peak %7ld KiB (before generation %7ld KiB)\n",
                records, pages, seconds, records / seconds, after.ru_maxrss, before.ru_maxrss);
  }
  std::filesystem::remove(path);
}

}  // namespace

int main() {
  for (int records : {10000, 20000, 50000, 100000}) {
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      Measure(records);
      // _exit does not flush stdio buffers, so the child's line would be lost without this.
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    // Waiting here runs the sizes one after another, so they don't compete for the machine.
    waitpid(child, &status, 0);
  }
  return 0;
}
