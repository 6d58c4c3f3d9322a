#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "controls/ChartData.h"
#include "controls/ChartQuery.h"
#include "controls/ChartTestSupport.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/SqliteFile.h"
#include "support/StubDataSource.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Chart queries hold the current record's values; the oracle is SQLite given the same
// value as a bound parameter, so whatever the value holds, only its own rows come back.
class ChartQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    RunSql(db, "CREATE TABLE sales(region TEXT, item TEXT, amount INTEGER);"
               "INSERT INTO sales VALUES ('West','a',5),('West','b',9),('O''Brien','c',7),"
               "('x'' OR ''1''=''1','d',3),('East','e',11),('say \"hi\"','f',2),('West''s','g',4);");
    source = fbl::zsql::Create_DataSource_zSQLite_local(LT::FromUtf8(db.string()), true);
    ASSERT_TRUE(source);
  }

  // The series file a chart writes for one record whose "region" and "least" are given.
  std::string SeriesFor(const std::wstring& query, const std::wstring& region, int least) {
    const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", query}});
    FakeControlReport report;
    auto* cursor = new MemoryCursor;
    cursor->Column(L"region", fbl::kTypeString).Column(L"least", fbl::kTypeLong);
    cursor->Row({TextValue(region), LongValue(least)});
    report.cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
    report.cursor->FirstRecord();
    TestControl control(&report, Props({{L"data", Text(ChartItems({series}).c_str())}}));
    zsChartData data(&report, control, source);
    data.BuildScript();
    const std::vector<std::wstring> files = data.TakeTempFiles();
    if (files.empty()) return "<no file>";
    std::ifstream in(LT::ToUtf8String(files[0]), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    for (const std::wstring& f : files) std::remove(LT::ToUtf8String(f).c_str());
    return s.str();
  }

  std::string Oracle(const std::string& where, const std::string& region, int least) {
    std::string quoted = "'";
    for (char c : region) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";
    std::string sql = "SELECT amount, item FROM sales WHERE " + where + " ORDER BY item";
    for (size_t at; (at = sql.find(":region")) != std::string::npos;) sql.replace(at, 7, quoted);
    for (size_t at; (at = sql.find(":least")) != std::string::npos;) sql.replace(at, 6, std::to_string(least));
    std::string out;
    for (const SqlRow& row : QuerySql(db, sql)) out += *row[0] + " \"" + *row[1] + "\"\n";
    return out;
  }

  TempDir dir;
  std::filesystem::path db = dir.file("sales.db");
  fbl::smart_ptr<fbl::zsql::I_DataSource> source;
};

TEST_F(ChartQueries, RecordValuesAreBoundNeverPasted) {
  struct Case {
    const wchar_t* query;
    const char* where;
  };
  const Case cases[] = {
      {L"SELECT amount, item FROM sales WHERE region = '$F(region)' ORDER BY item", "region = :region"},
      {L"SELECT amount, item FROM sales WHERE region = $F(region) ORDER BY item", "region = :region"},
      {L"SELECT amount, item FROM sales WHERE region = '$F(region)''s' ORDER BY item", "region = :region || '''s'"},
      {L"SELECT amount, item FROM sales WHERE region = '$F(region)' AND amount >= $F(least) ORDER BY item",
       "region = :region AND amount >= :least"},
      {L"SELECT amount, item FROM sales WHERE item <> 'it''s' AND region = '$F(region)' ORDER BY item",
       "item <> 'it''s' AND region = :region"},
  };
  for (const char* region : {"West", "O'Brien", "x' OR '1'='1", "say \"hi\"", "West' --", "\\'; DROP TABLE sales; --"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(region) + " in " + LT::ToUtf8String(c.query));
      const std::string expected = Oracle(c.where, region, 5);
      EXPECT_EQ(SeriesFor(c.query, LT::FromUtf8(region), 5), expected);
    }
  }
  EXPECT_EQ(QuerySql(db, "SELECT count(*) FROM sales")[0][0], "7");
}

// Where the server takes backslash escapes (MySQL, known here by its '`' quote), \' is a
// quote inside the text: the string holding the macro is still found and bound whole, and
// an escaped quote before it neither ends a string nor starts one.
TEST(ChartQueryQuotes, BackslashEscapesOfTheServerKeepStringsWhole) {
  const auto bind = [](wchar_t quote, std::initializer_list<std::pair<bool, const wchar_t*>> parts) {
    StubDataSource source(quote);
    ZChartQueryBuilder builder(source);
    for (const auto& [macro, text] : parts) macro ? builder.AddMacro(text) : builder.AddLiteral(text);
    return builder.Finish();
  };
  const ZChartQuery mysql = bind(L'`', {{false, L"SELECT a FROM t WHERE b <> 'it\\'s' AND c = 'x\\'"},
                                         {true, L"West"},
                                         {false, L"\\n\\'s' AND d = 1"}});
  EXPECT_EQ(mysql.text, L"SELECT a FROM t WHERE b <> 'it\\'s' AND c = $1 AND d = 1");
  ASSERT_TRUE(mysql.binds);
  ASSERT_EQ(mysql.binds->get_Count(), 1u);
  EXPECT_EQ(mysql.binds->get_ItemAt(0)->get_String(-1).wstr(), L"x'West\n's");
  // Elsewhere a backslash is only a character of the text.
  const ZChartQuery standard = bind(L'"', {{false, L"SELECT a FROM t WHERE c = 'C:\\'"}, {true, L"7"}});
  EXPECT_EQ(standard.text, L"SELECT a FROM t WHERE c = 'C:\\'$1");
  ASSERT_TRUE(standard.binds);
  EXPECT_EQ(standard.binds->get_ItemAt(0)->get_String(-1).wstr(), L"7");
}

}  // namespace
}  // namespace zrtest
