// The minimum and maximum of a DATE, TIMESTAMP or TIME column in a group footer take the
// summary's pattern as the column's own values do: each group's text equals the server's own
// formatting (PostgreSQL's to_char, MariaDB's DATE_FORMAT) of its MIN and MAX, over seeded dates.
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ServerSides.h"
#include "e2e/E2eReport.h"
#include "e2e/HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

struct Shown {
  const wchar_t* tag;
  const char* column;
  const wchar_t* type;  // 3 minimum, 2 maximum
  const wchar_t* pattern;
  const char* postgres;  // to_char's template for the same text
  const char* mariadb;   // DATE_FORMAT's (TIME_FORMAT's for a time)
};
const Shown kShown[] = {
    {L"minstamp", "ts", L"3", L"dd.MM.yyyy HH:mm:ss", "DD.MM.YYYY HH24:MI:SS", "%d.%m.%Y %H:%i:%s"},
    {L"maxstamp", "ts", L"2", L"EEE d MMM yy, h:mm a", "Dy FMDD Mon YY, FMHH12:MI AM", "%a %e %b %y, %l:%i %p"},
    {L"minday", "d", L"3", L"EEEE d MMMM yyyy", "FMDay FMDD FMMonth YYYY", "%W %e %M %Y"},
    {L"maxday", "d", L"2", L"yyyy/MM/dd", "YYYY/MM/DD", "%Y/%m/%d"},
    {L"mintime", "t", L"3", L"h:mm:ss a", "FMHH12:MI:SS AM", "%l:%i:%s %p"},
    {L"maxtime", "t", L"2", L"HH'h'mm", "HH24\"h\"MI", "%Hh%i"},
};

// The server's text of MIN or MAX of the column by its own formatting function.
template <class Side>
std::string OracleSql(const Shown& s) {
  const std::string aggregate = std::string(std::wstring(s.type) == L"3" ? "MIN(" : "MAX(") + s.column + ")";
  if constexpr (std::is_same_v<Side, PostgresSide>) return "to_char(" + aggregate + ", '" + s.postgres + "')";
  return std::string(std::string(s.column) == "t" ? "TIME_FORMAT(" : "DATE_FORMAT(") + aggregate + ", '" +
         s.mariadb + "')";
}

// Seeded rows in five groups: days from 1901 to 2099 (leap days among them), times of day.
std::string InsertRows(unsigned seed) {
  std::mt19937 random(seed);
  std::ostringstream sql;
  sql << "INSERT INTO stamps (g, ts, d, t) VALUES ('1', '2024-02-29 00:00:00', '2000-02-29', '00:00:00')";
  for (int i = 0; i < 60; ++i) {
    char ts[32], d[16], t[16];
    const auto year = static_cast<int>(1901 + random() % 199), month = static_cast<int>(1 + random() % 12);
    const int day = static_cast<int>(1 + random() % (month == 2 ? (year % 4 == 0 ? 29 : 28) : 30));
    const auto hour = static_cast<int>(random() % 24), minute = static_cast<int>(random() % 60);
    const auto second = static_cast<int>(random() % 60);
    std::snprintf(ts, sizeof ts, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    std::snprintf(d, sizeof d, "%04d-%02d-%02d", 2100 - (year - 1901), month, day % 28 + 1);
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", (hour + 7) % 24, second, minute);
    const bool nulls = i % 11 == 5;
    sql << ", ('" << (1 + random() % 5) << "', " << (nulls ? "NULL" : "'" + std::string(ts) + "'") << ", '" << d
        << "', " << (nulls ? "NULL" : "'" + std::string(t) + "'") << ")";
  }
  return sql.str();
}

template <class Side>
class HostSummaryDates : public OnServer<Side> {
 protected:
  TempDir dir;
};
TYPED_TEST_SUITE(HostSummaryDates, ServerSides, SideNames);

TYPED_TEST(HostSummaryDates, MinimaAndMaximaTakeTheirPatterns) {
  ZR_REQUIRE_TOOLS("pdftotext");
  const bool postgres = std::is_same_v<TypeParam, PostgresSide>;
  this->Exec("DROP TABLE IF EXISTS stamps");
  this->Exec(std::string("CREATE TABLE stamps (g VARCHAR(2), ts ") + (postgres ? "TIMESTAMP" : "DATETIME") +
             ", d DATE, t TIME)");
  this->Exec(InsertRows(20261228));
  E2eReport report(L"Stamps", {{L"^groups", L"<properties><field0 value=\"g\"/></properties>"}});
  report.Band(L"reportbody", 4).Band(L"groupfooter", 24 * 6, {{L"^index", L"0"}});
  int y = 0;
  for (const Shown& s : kShown) {
    report.Add(L"label", std::wstring(L"L") + s.tag, 20, y, 120, 20, {{L"label", s.tag}})
        .Add(L"field", std::wstring(L"G") + s.tag, 150, y, 40, 20, {{L"field", L"g"}})
        .Add(L"summary", std::wstring(L"S") + s.tag, 200, y, 600, 20,
             {{L"value", LT::FromUtf8(s.column)}, {L"type", s.type}, {L"pattern", s.pattern}});
    y += 24;
  }
  report.Write(this->dir.file("stamps.xml"));
  const HostRun run = RunHost({"render", "stamps.xml", "--data", this->HostUrl(), "--query",
                               "SELECT g, ts, d, t FROM stamps ORDER BY g", "-o", "stamps.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // "tag group text", the layout's runs of blanks as one.
  std::map<std::string, std::string> shown;
  std::istringstream lines(CommandOutput("pdftotext -layout " + ShellQuote(this->dir.file("stamps.pdf").string()) + " -"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, group, word, text;
    if (!(words >> tag >> group)) continue;
    while (words >> word) text += (text.empty() ? "" : " ") + word;
    shown[tag + " " + group] = text;
  }
  for (const Shown& s : kShown) {
    const std::string tag = LT::ToUtf8String(s.tag);
    const Rows expected = this->server().Query("SELECT g, " + OracleSql<TypeParam>(s) + " FROM stamps GROUP BY g ORDER BY g");
    ASSERT_EQ(expected.size(), 5u) << tag;
    for (const std::vector<std::string>& row : expected) {
      std::string want;  // to_char pads AM to the width of PM's spelling; squeeze blanks as above
      std::istringstream words(row[1]);
      for (std::string word; words >> word;) want += (want.empty() ? "" : " ") + word;
      EXPECT_EQ(shown[tag + " " + row[0]], want) << tag << " of group " << row[0] << "\n" << run.err;
    }
  }
}

}  // namespace
}  // namespace zrtest
