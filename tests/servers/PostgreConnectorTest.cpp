#include <string>
#include <vector>

#include "ServerSides.h"
#include "LT/text/Utf8.h"
#include "data/PostgreConnector.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/SalesDatabase.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

class Postgre : public OnServer<PostgresSide> {};

TEST_F(Postgre, EveryMappedTypeReadsBack) {
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor = Select(
      *source,
      L"SET TIME ZONE 'UTC'; SELECT true AS b, false AS f, '\\x0102ff'::bytea AS raw, 9007199254740993::int8 AS i8,"
      L" 12::int2 AS i2, -7::int4 AS i4, 1.5::float4 AS f4, 2.25::float8 AS f8, DATE '2024-02-29' AS d,"
      L" TIME '13:14:15.5' AS t, TIMESTAMP '2020-01-02 03:04:05' AS ts, TIMESTAMPTZ '2020-01-02 03:04:05+01' AS tstz,"
      L" TIMETZ '03:04:05-08' AS ttz, 12345.678::numeric AS n, 'Grüße'::text AS s, repeat('x', 1000000) AS big"
      L" UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
      L" NULL");
  ASSERT_TRUE(cursor);
  struct Expected {
    const wchar_t* name;
    uint32_t code;
    const wchar_t* text;
  };
  const Expected columns[] = {
      {L"b", 2, L"1"},
      {L"f", 2, L"0"},
      {L"raw", 23, L""},
      {L"i8", 10, L"9007199254740993"},
      {L"i2", 8, L"12"},
      {L"i4", 8, L"-7"},
      {L"f4", 13, L"1.5"},
      {L"f8", 13, L"2.25"},
      {L"d", 16, L"2024-02-29"},
      {L"t", 17, L"13:14:15.500"},
      {L"ts", 18, L"2020-01-02 03:04:05"},
      {L"tstz", 18, L"2020-01-02 02:04:05"},  // the session's zone (UTC); the offset is not kept
      {L"ttz", 17, L"03:04:05"},
      {L"n", 15, L"12345.678"},
      {L"s", 19, L"Grüße"},
  };
  ASSERT_EQ(cursor->get_ColumnCount(), std::size(columns) + 1);
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  for (uint32_t c = 0; c < std::size(columns); ++c) {
    SCOPED_TRACE(cursor->get_ColumnName(c));
    EXPECT_EQ(cursor->get_ColumnName(c), columns[c].name);
    EXPECT_EQ(cursor->get_ColumnType(c), columns[c].code);
    EXPECT_EQ(cursor->get_ColumnValueString(c), columns[c].text);
  }
  EXPECT_EQ(cursor->get_ColumnValue(3)->get_LLong(), 9007199254740993);
  EXPECT_EQ(cursor->get_ColumnValue(5)->get_Type(), fbl::kTypeLong);
  EXPECT_EQ(cursor->get_ColumnValue(13)->get_Type(), fbl::kTypeNumeric);  // a decimal keeps its digits
  EXPECT_EQ(Bytes(*cursor, 2), std::string("\x01\x02\xff"));
  EXPECT_EQ(cursor->get_ColumnValueString(15), std::wstring(1000000, L'x'));
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < cursor->get_ColumnCount(); ++c) {
    EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull()) << c;
  }
  EXPECT_EQ(cursor->get_ColumnDataSize(2), 0u);  // a NULL bytea has no bytes, not the row before's
}

// Numbers no number value holds keep the server's text; they once read as NULL.
TEST_F(Postgre, NotANumberAndInfinitiesKeepTheirText) {
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor =
      Select(*source, L"SELECT 'NaN'::numeric AS n, 'Infinity'::float8 AS f, '-Infinity'::float4 AS g");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  const wchar_t* texts[] = {L"NaN", L"Infinity", L"-Infinity"};
  for (uint32_t c = 0; c < 3; ++c) {
    EXPECT_FALSE(cursor->get_ColumnValue(c)->get_IsNull()) << c;
    EXPECT_EQ(cursor->get_ColumnValueString(c), texts[c]);
  }
}

// Money comes as a decimal of its digits in whatever lc_monetary the session writes it: as
// the locale's text ("-1.234,50 €") sums counted it as 0 and number formats did not apply.
TEST_F(Postgre, MoneyIsADecimalWhateverTheSessionsLocale) {
  Exec("DROP TABLE IF EXISTS amounts; CREATE TABLE amounts (id INTEGER, m MONEY);"
       " INSERT INTO amounts VALUES (1, 1234567.89), (2, -1234.5), (3, 0), (4, -0.01), (5, NULL),"
       " (6, 92233720368547758.07), (7, -92233720368547758.08)");
  smart_ptr<I_DataSource> source = Open();
  for (const wchar_t* locale : {L"C", L"de_DE.UTF-8", L"en_US.UTF-8"}) {
    SCOPED_TRACE(LT::ToUtf8String(locale));
    // The server's own numeric of each amount is the oracle.
    smart_ptr<I_DataSourceCursor> cursor =
        Select(*source, L"SET lc_monetary TO '" + std::wstring(locale) +
                            L"'; SELECT m, m::numeric AS n, m::text AS shown FROM amounts ORDER BY id");
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->get_RecordCount(), 7u);
    EXPECT_EQ(cursor->get_ColumnType(0), 15u);
    for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
      SCOPED_TRACE(LT::ToUtf8String(cursor->get_ColumnValueString(2)));
      const smart_ptr<const fbl::I_Value> money = cursor->get_ColumnValue(0), numeric = cursor->get_ColumnValue(1);
      EXPECT_EQ(money->get_IsNull(), numeric->get_IsNull());
      if (numeric->get_IsNull()) continue;
      EXPECT_EQ(money->get_Type(), fbl::kTypeNumeric);
      EXPECT_EQ(money->get_String(-1).wstr(), numeric->get_String(-1).wstr());
      EXPECT_EQ(money->get_Double(), numeric->get_Double());
    }
  }
  // A non-C locale did write its own marks, so the reading above did not rest on the C form.
  EXPECT_EQ(Column(*Select(*source, L"SET lc_monetary TO 'de_DE.UTF-8'; SELECT (-1234.5)::money::text AS v"), L"v"),
            (std::vector<std::wstring>{L"-1.234,50 €"}));
}

// libpq sends a text parameter up to its first NUL character: such a value is refused with a
// word instead of matching, or being stored, cut.
TEST_F(Postgre, ATextParameterWithANulIsRefusedNotCut) {
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<fbl::I_Value> cut(new fbl::Value_string);
  cut->put_String(fbl::String(std::wstring(L"ab\0cd", 5)));
  try {
    Select(*source, L"SELECT $1::text AS a, $2::text AS b", Binds({Text(L"x"), cut}));
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_EQ(e.get_Text(0).wstr(),
              L"The text of parameter $2 holds a NUL character, which a PostgreSQL text cannot hold; it was not sent");
  }
  // Bytes may hold one: they travel as bytes.
  const char raw[] = {'a', '\0', 'b'};
  smart_ptr<I_DataSourceCursor> bytes =
      Select(*source, L"SELECT length($1::bytea) AS n",
             Binds({smart_ptr<fbl::I_Value>(new fbl::Value_binary(raw, sizeof raw))}));
  EXPECT_EQ(Column(*bytes, L"n"), (std::vector<std::wstring>{L"3"}));
}

TEST_F(Postgre, BytesTravelAsBytesAndNamesDifferingInCaseAreKept) {
  smart_ptr<I_DataSource> source = Open();
  const char raw[] = {'\0', '\x01', '\'', '\\', '\xff'};
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(smart_ptr<fbl::I_Value>(new fbl::Value_binary(raw, sizeof raw)));
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT $1::bytea AS id, 2 AS \"ID\"", binds);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(Bytes(*cursor, 0), std::string(raw, sizeof raw));
  EXPECT_EQ(cursor->get_ColumnName(0), L"id");
  EXPECT_EQ(cursor->get_ColumnName(1), L"ID");
  EXPECT_EQ(cursor->get_ColumnIndex(L"id"), 1);  // the later column takes the name over
}

TEST_F(Postgre, TheServerJudgesBindValuesTheQueryDoesNotUse) {
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(fbl::CreateValueLong());
  try {
    Select(*source, L"SELECT 1", binds);
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_NE(std::string(e.what()).find("bind message supplies 1 parameters"), std::string::npos) << e.what();
  }
}

// A parameter the server cannot type from where it stands ("$1 IS NULL") gets its value's own
// type; one it can type keeps the server's choice, so a whole number still matches a text
// column and a text a number, as quoted literals would.
TEST_F(Postgre, ParametersTheServerCannotTypeGetTheirValuesType) {
  smart_ptr<I_DataSource> source = Open();
  Exec("DROP TABLE IF EXISTS coded; CREATE TABLE coded (code VARCHAR(10), n INTEGER);"
       " INSERT INTO coded VALUES ('42', 1), ('7', 2)");
  struct Case {
    const wchar_t* query;
    smart_ptr<BindValues> binds;
    std::vector<std::wstring> expected;
  } cases[] = {
      {L"SELECT CASE WHEN $1 IS NULL THEN 'none' ELSE 'some' END AS v", Binds({Bind(fbl::CreateValueLLong(), L"5")}),
       {L"some"}},
      {L"SELECT CASE WHEN $1 IS NULL THEN 'none' ELSE 'some' END AS v", Binds({Text(nullptr)}), {L"none"}},
      {L"SELECT n AS v FROM coded WHERE $1 IS NULL OR code = $2 ORDER BY n",
       Binds({Text(L"42"), Text(L"42")}), {L"1"}},
      {L"SELECT n AS v FROM coded WHERE code = $1", Binds({Bind(fbl::CreateValueLLong(), L"7")}), {L"2"}},
      {L"SELECT code AS v FROM coded WHERE n = $1", Binds({Text(L"1")}), {L"42"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LT::ToUtf8String(c.query));
    EXPECT_EQ(Column(*Select(*source, c.query, c.binds), L"v"), c.expected);
  }
}

TEST_F(Postgre, ConnectionKeysAndTheirFailures) {
  ConnectionParams params = server().Params();
  params[L"password"] = L"wrong";
  try {
    PostgresSide::Open(params);
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_NE(std::string(e.what()).find("password authentication failed for user \"zr\""), std::string::npos)
        << e.what();
  }
  params = server().Params();
  params[L"dbname"] = L"";
  try {
    PostgresSide::Open(params);
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533764u);
  }
  // Keys libpq does not know are left out; "socket" reaches the server's socket folder.
  params = server().Params();
  params[L"socket"] = LT::FromUtf8(SharedPostgres().SocketDir());
  for (const wchar_t* key : {L"ssh", L"ssh_host", L"host=evil port"}) params[key] = L"true";
  params[L"timeout"] = L"5";
  smart_ptr<I_DataSource> source = PostgresSide::Open(params);
  EXPECT_EQ(Column(*Select(*source, L"SELECT (inet_server_addr() IS NULL)::text AS local"), L"local"),
            (std::vector<std::wstring>{L"true"}));
  // ssl=true is not dropped: this server offers no TLS, so the connection is refused rather
  // than made in the clear.
  // Any other spelling of it is refused too, so it cannot be taken for a plain connection.
  params = server().Params();
  for (const wchar_t* value : {L"true", L"TRUE", L"1"}) {
    params[L"ssl"] = value;
    try {
      PostgresSide::Open(params);
      ADD_FAILURE() << "connected in the clear with ssl=" << LT::ToUtf8String(value);
    } catch (const fbl::xException& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611604u);
      if (value != std::wstring(L"true")) {
        EXPECT_EQ(e.get_Text(0).wstr(), L"Invalid connection parameter ssl=" + std::wstring(value) +
                                            L": expected true or false");
      }
    }
  }
}

}  // namespace
}  // namespace zrtest
