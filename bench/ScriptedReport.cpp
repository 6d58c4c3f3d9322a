// What scripts cost: a grouped report of 10,000 records in 40 groups, generated without
// scripts and with a per-record event script ("pre_place") and a "{JS}" value in its body,
// in one run. Prints the best of three generations of each and their ratio.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/Report.h"

namespace {

// Goes into the SQL twice, as the end of the counting and as the divisor that forms the 40 groups.
constexpr int kRecords = 10000;
constexpr int kRuns = 3;

std::string MakeDatabase() {
  const std::string path = (std::filesystem::temp_directory_path() / "zr_bench_scripted.db").string();
  // The file name is fixed, so a file left by an interrupted run would make CREATE TABLE fail.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The recursive query counts n from 0 to 9999, as the last step starts from 9998. Record 250
  // gets 100 + 250 * 40 / 10000 = 101, so group G101, and the amount 250 * 7 % 1000 = 750.
  // Dividing by 4.0 keeps the price a real number.
  const std::string sql =
      "CREATE TABLE data(grp TEXT, item TEXT, amount INTEGER, price REAL);"
      "WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n < " + std::to_string(kRecords - 1) + ") "
      "INSERT INTO data SELECT 'G' || (100 + n * 40 / " + std::to_string(kRecords) + "), 'Item ' || n, n * 7 % 1000, "
      "(n % 97) / 4.0 FROM r;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::fprintf(stderr, "sqlite failed\n");
  sqlite3_close(db);
  return path;
}

// Puts the value in as it is, so markup and double quotes in it must come already escaped.
std::wstring Prop(const std::wstring& name, const std::wstring& value) { return L"<" + name + L" value=\"" + value + L"\"/>"; }

// The defaults for x and width suit bands, which span the full 840; fields pass their own.
std::wstring Control(const std::wstring& node, const std::wstring& type, const std::wstring& name, int y,
                     const std::wstring& more, int x = 0, int width = 840) {
  return L"<" + node + L"><Properties>" + Prop(L"name", name) +
         Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y)) + Prop(L"size", std::to_wstring(width) + L";16") +
         more + L"</Properties><Type value=\"" + type + L"\"/></" + node + L">";
}

// The same bands either way; with scripts, the amount is a "{JS}" value and the item's
// pre_place script colours and hides records by their amount.
std::wstring Definition(bool scripted) {
  // The script sits in an attribute of an XML text that is itself an attribute value, hence the
  // escapes. It uses single quotes because a double quote, once decoded, would end the inner
  // attribute. Amounts repeat every 1000 records and 13 comes up once in each round, first at 859
  // * 7 = 6013, so ten records have print set to false. Amounts above 900 get a bold font.
  const std::wstring prePlace =
      L"&lt;properties&gt;&lt;lang value=&quot;4&quot;/&gt;&lt;script value=&quot;"
      L"const i = this.instance; i.print = $F('amount') != 13; if ($F('amount') &gt; 900) i.font = 'Arial, 10, bold'"
      L"&quot;/&gt;&lt;/properties&gt;";
  std::wstring controls =
      Control(L"C01", L"report", L"Bench", 0,
              Prop(L"max_pages", L"32768") +
                  Prop(L"^groups", L"&lt;properties&gt;&lt;field0 value=&quot;grp&quot;/&gt;&lt;/properties&gt;"));
  controls += Control(L"C02", L"groupheader", L"GH", 60, Prop(L"^index", L"0"));
  controls += Control(L"C03", L"expression", L"Group", 80, Prop(L"label", L"$F(grp)"), 40, 200);
  controls += Control(L"C04", L"reportbody", L"Body", 120, L"");
  // The script on this control and the label of the next are all that differs between the two
  // definitions, so the ratio of the times reflects the scripts.
  controls += Control(L"C05", L"expression", L"Item", 140, Prop(L"label", L"$F(item)") + (scripted ? Prop(L"pre_place", prePlace) : L""), 40, 200);
  controls += Control(L"C06", L"expression", L"Amount", 140,
                      Prop(L"label", scripted ? L"{JS}$F('amount') * 2" : L"$F(amount)"), 260, 100);
  controls += Control(L"C07", L"expression", L"Price", 140, Prop(L"label", L"$F(price)"), 380, 100);
  controls += Control(L"C08", L"groupfooter", L"GF", 164, Prop(L"^index", L"0"));
  controls += Control(L"C09", L"summary", L"Subtotal", 184, Prop(L"value", L"amount"), 260, 100);
  return L"<properties><api value=\"4\"/><PMX value=\"4\"/><PMY value=\"4\"/><Controls>" + controls + L"</Controls></properties>";
}

// The best of a few generations of the report, in seconds, and its page count.
double Generate(const std::string& path, bool scripted, uint32_t& pages) {
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(std::wstring(path.begin(), path.end()));
  // Larger than any real run, so the first measurement replaces it.
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    // Each run gets a new cursor and report, made before the clock starts. Sorting by grp keeps
    // each group's records together, and rowid keeps them in the order of insertion.
    auto cursor = source->SqlSelect(L"SELECT * FROM data ORDER BY grp, rowid", fbl::zsql::kLocationClient,
                                    fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, nullptr);
    fbl::smart_ptr<fbl::zsql::I_ZReportEx> report(fbl::zsql::CreateZReport(nullptr, cursor, Definition(scripted)));
    const auto start = std::chrono::steady_clock::now();
    pages = report->get_PageCount();
    // The minimum is the run least disturbed by other work on the machine.
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Read after the clock has stopped, so fetching the log is not timed. A log with an
    // exclamation mark is printed, but the run still counts.
    const std::wstring log = report->TakeLogs().wstr();
    if (log.find(L'!') != std::wstring::npos) std::fprintf(stderr, "log: %ls\n", log.c_str());
  }
  return best;
}

}  // namespace

int main() {
  const std::string path = MakeDatabase();
  uint32_t plainPages = 0;
  uint32_t scriptedPages = 0;
  // Both variants read the same database, which is removed only after the second has returned and
  // its source is gone.
  const double plain = Generate(path, false, plainPages);
  const double scripted = Generate(path, true, scriptedPages);
  std::printf("%d records: plain %.3f s (%u pages), scripted %.3f s (%u pages), scripted / plain %.2f\n", kRecords, plain,
              plainPages, scripted, scriptedPages, scripted / plain);
  std::filesystem::remove(path);
  return 0;
}
