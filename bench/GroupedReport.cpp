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

#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/Report.h"

namespace {

constexpr int kGroups = 40;
constexpr int kColumns = 7;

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
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO data VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int r = 0; r < records; ++r) {
    const std::string group = "G" + std::to_string(100 + r * kGroups / records);
    sqlite3_bind_text(insert, 1, group.c_str(), -1, SQLITE_TRANSIENT);
    for (int c = 1; c <= kColumns; ++c) sqlite3_bind_int(insert, c + 1, r * c % 1000);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

std::wstring Control(const std::wstring& node, const std::wstring& type, const std::wstring& properties) {
  return L"<" + node + L"><Properties>" + properties + L"</Properties><Type value=\"" + type + L"\"/></" + node + L">";
}

std::wstring Prop(const std::wstring& name, const std::wstring& value) {
  return L"<" + name + L" value=\"" + value + L"\"/>";
}

std::wstring Placed(const std::wstring& name, int x, int y, int width) {
  return Prop(L"name", name) + Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y)) +
         Prop(L"size", std::to_wstring(width) + L";20");
}

std::wstring Band(const std::wstring& name, int y) { return Prop(L"name", name) + Prop(L"position", L"0;" + std::to_wstring(y)) + Prop(L"size", L"840;16"); }

// Page header, group header, body of 7 fields, group footer with a subtotal, page footer.
std::wstring Definition() {
  std::wstring controls;
  controls += Control(L"C01", L"report",
                      Prop(L"name", L"Bench") + Prop(L"size", L"840;300") + Prop(L"margin_left", L"10") +
                          Prop(L"margin_top", L"10") + Prop(L"margin_right", L"10") + Prop(L"margin_bottom", L"10") +
                          Prop(L"max_pages", L"32768") +
                          Prop(L"^groups", L"&lt;properties&gt;&lt;field0 value=&quot;grp&quot;/&gt;&lt;/properties&gt;"));
  controls += Control(L"C02", L"pageheader", Band(L"PH", 0));
  controls += Control(L"C03", L"expression", Placed(L"Title", 40, 20, 300) + Prop(L"label", L"Bench report"));
  controls += Control(L"C04", L"groupheader", Band(L"GH", 60) + Prop(L"^index", L"0"));
  controls += Control(L"C05", L"expression", Placed(L"Group", 40, 80, 200) + Prop(L"label", L"$F(grp)"));
  controls += Control(L"C06", L"reportbody", Band(L"Body", 120));
  for (int c = 1; c <= kColumns; ++c) {
    const std::wstring name = L"c" + std::to_wstring(c);
    controls += Control(L"C1" + std::to_wstring(c), L"expression",
                        Placed(name, 40 + (c - 1) * 110, 140, 100) + Prop(L"label", L"$F(" + name + L")"));
  }
  controls += Control(L"C20", L"groupfooter", Band(L"GF", 164) + Prop(L"^index", L"0"));
  controls += Control(L"C21", L"summary", Placed(L"Subtotal", 40, 184, 100) + Prop(L"value", L"c1"));
  controls += Control(L"C22", L"pagefooter", Band(L"PF", 240));
  controls += Control(L"C23", L"expression", Placed(L"PageNo", 40, 260, 300) + Prop(L"label", L"Page $(page) of $(pagetotal)"));
  return L"<properties><api value=\"4\"/><PMX value=\"4\"/><PMY value=\"4\"/><Controls>" + controls +
         L"</Controls></properties>";
}

// Runs in the child: prints records, pages, seconds, records per second and peak memory.
void Measure(int records) {
  const std::string path = (std::filesystem::temp_directory_path() / ("zr_bench_" + std::to_string(getpid()) + ".db")).string();
  MakeDatabase(path, records);
  {
    auto source = fbl::zsql::Create_DataSource_zSQLite_local(std::wstring(path.begin(), path.end()));
    auto cursor = source->SqlSelect(L"SELECT * FROM data", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                                    fbl::zsql::kRandomAccess, nullptr);
    fbl::smart_ptr<fbl::zsql::I_ZReportEx> report(fbl::zsql::CreateZReport(nullptr, cursor, Definition()));
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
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
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      Measure(records);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
