/*
 * Runs the ODBC connector against real SQLite files through the driver manager, and checks its
 * size and type tables without a connection. The fixture fills a database file, registers a data
 * source name for it and connects. Tests then send statements through Select and read the cursor
 * that comes back, which is null for a statement without a result set. Some tests add tables to
 * the file after the source is open, or register further names before connecting again.
 */
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "data/OdbcConnector.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/Exceptions.h"
#include "support/OdbcConfig.h"
#include "support/RecordingReport.h"
#include "support/SalesDatabase.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

using zrtest::Bytes;
using zrtest::Select;

// Fills a typed value from text and hands it back, so that a bind can be built within one
// expression. A null text leaves the value as it was created.
smart_ptr<fbl::I_Value> Value(smart_ptr<fbl::I_Value> value, const wchar_t* text) {
  if (text) value->put_String(fbl::String(text));
  return value;
}

// The SQLite ODBC driver over a file of the test's own, reached by a data source name.
class OdbcSqlite : public ::testing::Test {
 protected:
  // The order matters: connecting looks the name up at once and fails if it is unknown, so the
  // name has to be registered before the source is created. Later tests count on exactly these
  // three rows.
  void SetUp() override {
    zrtest::RunSql(file, "CREATE TABLE item (id INTEGER, name VARCHAR(20), price DOUBLE);"
                         "INSERT INTO item VALUES (1, 'pen', 1.5), (2, 'ink', NULL), (3, 'pad', 0.25);");
    zrtest::UseOdbcDataSources({{"shop", zrtest::kSqliteOdbcDriver, {{"Database", file.string()}}}});
    source = Create_DataSource_ODBC(L"shop", L"", L"");
  }

  // A statement without a result set gives a null cursor, which must not be dereferenced, so an
  // empty list stands for it.
  std::vector<std::wstring> Column(const std::wstring& query, const std::wstring& name,
                                   smart_ptr<BindValues> binds = nullptr) {
    smart_ptr<I_DataSourceCursor> cursor = Select(*source, query, std::move(binds));
    return cursor ? zrtest::Column(*cursor, name) : std::vector<std::wstring>{};
  }

  // Members are built in this order and destroyed in reverse: file needs dir to exist first, and
  // source lets go of its reference before the folder object is destroyed.
  zrtest::TempDir dir;
  std::filesystem::path file = dir.file("shop.sqlite");
  smart_ptr<I_DataSource> source;
};

TEST_F(OdbcSqlite, ConnectorBasics) {
  // The factory hands over the only reference, and a second call with the same name builds a new
  // object instead of sharing the first.
  EXPECT_EQ(source->get_RefsCount(), 1u);
  smart_ptr<I_DataSource> second = Create_DataSource_ODBC(L"shop", L"", L"");
  EXPECT_NE(source.get(), second.get());
  EXPECT_EQ(source->QueryInterface(kIID_DataSource), source.get());
  // Indexes count from 0 but bind names from 1, so index 9 is $10.
  EXPECT_EQ(source->GetBindName(0), L"$1");
  EXPECT_EQ(source->GetBindName(9), L"$10");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_FALSE(source->get_ExpressionEngineZorvane());
  // The database name is the data source name used to connect, not the name of the SQLite file
  // behind it.
  EXPECT_EQ(source->get_DatabaseName(), L"shop");
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT id, name FROM item ORDER BY id");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->QueryInterface(kIID_DataSourceCursor), cursor.get());
  EXPECT_EQ(cursor->get_DataSource().get(), source.get());
  // The record count is already right before the test has moved to a first record.
  EXPECT_EQ(cursor->get_RecordCount(), 3u);
}

// unixODBC never found a data source name beyond ASCII, in any locale: it narrows the name
// unit by unit before looking it up in the UTF-8 odbc.ini.
TEST_F(OdbcSqlite, ADataSourceNameBeyondAsciiIsFound) {
  zrtest::UseOdbcDataSources({{"shop", zrtest::kSqliteOdbcDriver, {{"Database", file.string()}}},
                              {"B\u00fcro \u65e5\u672c", zrtest::kSqliteOdbcDriver, {{"Database", file.string()}}}});
  smart_ptr<I_DataSource> office = Create_DataSource_ODBC(L"B\u00fcro \u65e5\u672c", L"", L"");
  ASSERT_TRUE(office);
  EXPECT_EQ(office->get_DatabaseName(), L"B\u00fcro \u65e5\u672c");
  EXPECT_EQ(zrtest::Column(*Select(*office, L"SELECT name FROM item WHERE id = 3"), L"name"),
            std::vector<std::wstring>{L"pad"});
  // A name beyond ASCII that no section has still fails with the driver manager's words.
  try {
    Create_DataSource_ODBC(L"B\u00fcro 2", L"", L"");
    FAIL() << "connected";
  } catch (const fbl::xReportError& e) {
    EXPECT_NE(std::string(e.what()).find("Data source name not found"), std::string::npos) << e.what();
  }
}

// Narrowed unit by unit, U+0173 is 's': the driver manager would take "\u0173hop" for "shop".
TEST_F(OdbcSqlite, ANameBeyondLatin1NeverReachesTheDataSourceItNarrowsTo) {
  // Both files have a row with id 3, 'pad' in one and 'other' in the other, so the name read back
  // tells which file the connection reached.
  const std::filesystem::path other = dir.file("other.sqlite");
  zrtest::RunSql(other, "CREATE TABLE item (id INTEGER, name VARCHAR(20)); INSERT INTO item VALUES (3, 'other');");
  zrtest::UseOdbcDataSources({{"shop", zrtest::kSqliteOdbcDriver, {{"Database", file.string()}}},
                              {"\u0173hop", zrtest::kSqliteOdbcDriver, {{"Database", other.string()}}}});
  smart_ptr<I_DataSource> own = Create_DataSource_ODBC(L"\u0173hop", L"", L"");
  ASSERT_TRUE(own);
  EXPECT_EQ(zrtest::Column(*Select(*own, L"SELECT name FROM item WHERE id = 3"), L"name"),
            std::vector<std::wstring>{L"other"});
  try {
    Create_DataSource_ODBC(L"\u0273hop", L"", L"");  // 's' too, and no section has it
    FAIL() << "connected to shop";
  } catch (const fbl::xReportError& e) {
    EXPECT_NE(std::string(e.what()).find("Data source name not found"), std::string::npos) << e.what();
  }
}

TEST_F(OdbcSqlite, AnUnknownDataSourceNameFailsWithTheDriverManagersMessage) {
  try {
    Create_DataSource_ODBC(L"no_such_dsn", L"", L"");
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    // A refused query raises this same code, so only the message tells a failed connection from a
    // failed statement.
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_NE(e.get_Text(0).wstr().find(L"Data source name not found"), std::wstring::npos) << e.what();
  }
}

TEST_F(OdbcSqlite, ColumnTypesAndValues) {
  zrtest::RunSql(file,
                 "CREATE TABLE types (i INTEGER, b BIGINT, s SMALLINT, t TINYINT, bit BIT, v VARCHAR(20),"
                 " x TEXT, r REAL, d DOUBLE, f FLOAT, n NUMERIC(10,2), dt DATE, tm TIME, ts TIMESTAMP, bl BLOB);"
                 "INSERT INTO types VALUES (-7, 9007199254740993, 300, 200, 1, 'v', 'long', 0.5, 2.25, 1e100,"
                 " 12.34, '2024-01-31', '10:20:30', '2024-01-31 10:20:30', x'00FF41');"
                 "INSERT INTO types VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                 " NULL, NULL, NULL);");
  // "i IS NULL" is 0 for the filled row and 1 for the row of nulls, so the filled one comes first.
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM types ORDER BY i IS NULL");
  ASSERT_TRUE(cursor);
  // The code is the connector's own number for the column type, and the text is what the value of
  // the first row reads as.
  struct Expected {
    const wchar_t* name;
    uint32_t code;
    const wchar_t* text;
  };
  // The driver's types: FLOAT is its SQL_DOUBLE, BLOB its SQL_BINARY.
  const Expected expected[] = {
      {L"i", 9, L"-7"},          {L"b", 11, L"9007199254740993"},   {L"s", 5, L"300"},
      {L"t", 4, L"200"},         {L"bit", 2, L"1"},                 {L"v", 20, L"v"},
      {L"x", 24, L"long"},       {L"r", 14, L"0.5"},                {L"d", 14, L"2.25"},
      {L"f", 14, L"1e+100"},     {L"n", 14, L"12.34"},              {L"dt", 16, L"2024-01-31"},
      {L"tm", 17, L"10:20:30"},  {L"ts", 18, L"2024-01-31 10:20:30"},              {L"bl", 21, L""},
  };
  // Has to hold before the loops below, which use the table's indexes on the cursor. A missing
  // column would otherwise be asked for by number.
  ASSERT_EQ(cursor->get_ColumnCount(), std::size(expected));
  ASSERT_TRUE(cursor->FirstRecord());
  for (uint32_t c = 0; c < std::size(expected); ++c) {
    SCOPED_TRACE(expected[c].name);
    EXPECT_EQ(cursor->get_ColumnName(c), expected[c].name);
    EXPECT_EQ(cursor->get_ColumnType(c), expected[c].code);
    // The BLOB reads as an empty string here; its content is checked through Bytes further down.
    EXPECT_EQ(cursor->get_ColumnValue(c)->get_String(-1).wstr(), expected[c].text);
  }
  // Numbers are numbers, whatever the locale: 64-bit integers whole, doubles with '.'.
  EXPECT_EQ(cursor->get_ColumnValue(1)->get_LLong(), 9007199254740993LL);
  EXPECT_DOUBLE_EQ(cursor->get_ColumnValueDouble(8), 2.25);
  EXPECT_EQ(cursor->get_ColumnValue(13)->get_Category(), fbl::vcDateTime);
  // The explicit length keeps the leading zero byte, at which a plain C string would end. The
  // literal is split because "\xFFA" would be read as a single escape.
  EXPECT_EQ(Bytes(*cursor, 14), std::string("\0\xFF" "A", 3));
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < std::size(expected); ++c) {
    SCOPED_TRACE(expected[c].name);
    // A null column still gives a value object, one that says it is null, and its text is empty.
    EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull());
    EXPECT_EQ(cursor->get_ColumnValueString(c), L"");
  }
  EXPECT_EQ(Bytes(*cursor, 14), "");
}

// Long values arrive whole, in as many pieces as they take; text crosses as 16-bit units,
// characters beyond the BMP as surrogate pairs. (This driver garbles such pairs in a query's
// own text, so they come from the table here; the server tests send them both ways.)
TEST_F(OdbcSqlite, LongAndWideValuesArriveWhole) {
  std::string blob;
  // As 7 is odd, the low byte of i * 7 runs through all 256 byte values, zero included, and
  // repeats every 256 bytes. A piece lost or joined in the wrong place therefore shows up in the
  // comparison.
  for (int i = 0; i < 300000; ++i) blob.push_back(static_cast<char>(i * 7));
  std::string hex;
  // The bytes are taken as unsigned so that the shift gives 0 to 15. With a signed char, a byte
  // from 0x80 up would give a negative index.
  for (unsigned char c : blob) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  zrtest::RunSql(file, "CREATE TABLE big (short VARCHAR(4), body TEXT, data BLOB);"
                       "INSERT INTO big VALUES ('more than four', printf('%.*c', 1000000, 'x') || 'é😀', x'" +
                           hex + "');");
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT short, body, data, 'größe €' AS wide FROM big");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // SQLite does not enforce the 4 of VARCHAR(4), so 14 characters are stored. A buffer sized from
  // the declaration alone would cut them short.
  EXPECT_EQ(cursor->get_ColumnValueString(0), L"more than four");
  // In 16-bit units this is 1,000,003 long: a million x, one for the accented letter and two for
  // the emoji.
  EXPECT_EQ(cursor->get_ColumnValueString(1), std::wstring(1000000, L'x') + L"é😀");
  EXPECT_EQ(Bytes(*cursor, 2), blob);
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"größe €");
}

TEST_F(OdbcSqlite, BindValuesArriveUnchanged) {
  // Quotes, backslashes, comment marks and line breaks would change the statement or be altered if
  // the text were pasted in carelessly. "$1 stays" checks that a bound text is not itself searched
  // for bind names.
  const std::vector<const wchar_t*> texts = {L"O'Brien", L"a\\b\\", L"x\\'; SELECT 1; -- ", L"line\r\nbreak",
                                             L"größe €", L"$1 stays", L""};
  for (const wchar_t* text : texts) {
    smart_ptr<BindValues> binds(new BindValues);
    binds->AddItem(Value(smart_ptr<fbl::I_Value>(new fbl::Value_string), text));
    EXPECT_EQ(Column(L"SELECT $1 AS v", L"v", binds), std::vector<std::wstring>{text}) << LT::ToUtf8String(text);
  }
  // Items fill the names in the order they are added: the first becomes $1, the fourth $4.
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(Value(fbl::CreateValueLLong(), L"-9007199254740993"));
  binds->AddItem(Value(fbl::CreateValueDouble(), L"0.125"));
  binds->AddItem(Value(smart_ptr<fbl::I_Value>(new fbl::Value_date), L"2024-02-29"));
  smart_ptr<fbl::I_Value> null(new fbl::Value_string);
  null->put_IsNull(true);
  binds->AddItem(null);
  // The null is tested inside SQL because a null column and an empty text both read back as an
  // empty string. "$4 IS NULL" gives 1 only if a real NULL arrived.
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT $1 AS a, $2 AS b, $3 AS c, $4 IS NULL AS d", binds);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueString(0), L"-9007199254740993");
  EXPECT_EQ(cursor->get_ColumnValueString(1), L"0.125");
  EXPECT_EQ(cursor->get_ColumnValueString(2), L"2024-02-29");
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"1");
}

// Every statement runs; one with a result set gives a cursor (WITH too), one
// without gives none.
TEST_F(OdbcSqlite, StatementsWithAndWithoutResults) {
  // Blanks around the statement and lower-case keywords must not keep it from being seen as a
  // query.
  EXPECT_EQ(Column(L"  select name from item where id = 1  ", L"name"), std::vector<std::wstring>{L"pen"});
  EXPECT_EQ(Column(L"WITH t AS (SELECT 4 AS n) SELECT n FROM t", L"n"), std::vector<std::wstring>{L"4"});
  EXPECT_FALSE(Select(*source, L"INSERT INTO item VALUES (4, 'cap', 2)"));
  EXPECT_EQ(Column(L"SELECT name FROM item WHERE id = 4", L"name"), std::vector<std::wstring>{L"cap"});
  // A query that matches no rows still has a result set, so it gives a cursor with its columns,
  // unlike the INSERT above, which gives none.
  smart_ptr<I_DataSourceCursor> empty = Select(*source, L"SELECT id, name FROM item WHERE id > 100");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_ColumnCount(), 2u);
  EXPECT_EQ(empty->get_RecordCount(), 0u);
  EXPECT_FALSE(empty->FirstRecord());
}

// A source opened to read refuses writes in the file's own session (PRAGMA query_only).
TEST_F(OdbcSqlite, ASessionRestrictedToReadingWritesNothing) {
  // The whole file is compared byte by byte afterwards, so a write that leaves the row count alone
  // would be noticed too.
  const std::string before = zrtest::ReadFile(file);
  // RestrictToReading is called on the concrete class. The cast holds because the fixture made the
  // source with the ODBC factory. Its result tells whether the restriction took effect, and
  // reading still works after it.
  ASSERT_TRUE(static_cast<ZCON_DataSource_ODBC&>(*source).RestrictToReading());
  EXPECT_THROW(Select(*source, L"DELETE FROM item"), fbl::xReportError);
  EXPECT_EQ(Column(L"SELECT count(*) AS n FROM item", L"n"), std::vector<std::wstring>{L"3"});
  EXPECT_EQ(zrtest::ReadFile(file), before);
}

TEST_F(OdbcSqlite, ARefusedQueryIsLoggedThenRaisedWithTheDriversMessage) {
  zrtest::RecordingReport report;
  // The source is given a plain pointer to a local object, so it has to be detached before this
  // test returns: the fixture's source outlives the report.
  source->SetParentReport(&report);
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(Value(fbl::CreateValueLong(), L"7"));
  try {
    Select(*source, L"SELECT amount\nFROM no_such_table WHERE id = $1", binds);
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    const std::wstring message = e.get_Text(0).wstr();
    EXPECT_NE(message.find(L"no_such_table"), std::wstring::npos) << e.what();
    // The log holds the query, then its binds, then the same message the exception carries. The
    // line break in the query appears as the character 0x1F.
    EXPECT_EQ(report.texts(), (std::vector<std::wstring>{L"SELECT amount\x1f" L"FROM no_such_table WHERE id = $1",
                                                         L"Binds: ( 7 )", message}));
  }
  source->SetParentReport(nullptr);
  // A refused statement leaves the connection usable.
  EXPECT_EQ(Column(L"SELECT 5 AS n", L"n"), std::vector<std::wstring>{L"5"});
}

TEST(OdbcTables, PieceSizesAndTypeCodes) {
  // A size gets one unit more, so 100 gives 101, but never fewer than 11, which is what 4 and 9
  // get. Size 0 gives 33. Larger sizes stop at the maximum, and so does SQL_NO_TOTAL, a negative
  // number that becomes huge when cast to unsigned.
  const std::pair<uint64_t, size_t> sizes[] = {
      {0, 33}, {4, 11}, {9, 11}, {100, 101}, {kOdbcMaxPieceUnits, kOdbcMaxPieceUnits},
      {2147483647ull, kOdbcMaxPieceUnits}, {4294967295ull, kOdbcMaxPieceUnits},
      {static_cast<uint64_t>(SQL_NO_TOTAL), kOdbcMaxPieceUnits}};
  for (const auto& [size, units] : sizes) EXPECT_EQ(OdbcPieceUnits(size), units) << size;
  // Types without a code of their own, such as the interval and the made-up 9999, get 19, the code
  // of SQL_CHAR. SQL_FLOAT has its own code here, though the SQLite driver reports such columns as
  // SQL_DOUBLE.
  const std::pair<int32_t, uint32_t> codes[] = {
      {SQL_GUID, 35},      {SQL_BIT, 2},        {SQL_TINYINT, 4},    {SQL_BIGINT, 11},   {SQL_LONGVARBINARY, 23},
      {SQL_VARBINARY, 22}, {SQL_BINARY, 21},    {SQL_LONGVARCHAR, 24}, {SQL_WLONGVARCHAR, 24}, {SQL_CHAR, 19},
      {SQL_WCHAR, 19},     {SQL_NUMERIC, 14},   {SQL_DECIMAL, 14},   {SQL_INTEGER, 9},   {SQL_SMALLINT, 5},
      {SQL_FLOAT, 13},     {SQL_REAL, 14},      {SQL_DOUBLE, 14},    {SQL_VARCHAR, 20},  {SQL_WVARCHAR, 20},
      {SQL_TYPE_DATE, 16}, {SQL_TYPE_TIME, 17}, {SQL_TYPE_TIMESTAMP, 18}, {SQL_INTERVAL_DAY, 19}, {9999, 19}};
  for (const auto& [type, code] : codes) EXPECT_EQ(CodeOfOdbcType(type), code) << type;
}

}  // namespace
