#include <atomic>
#include <chrono>
#include <thread>

#include "ServerSides.h"
#include "include/zreport/DataSourceURL.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "e2e/E2eReport.h"
#include "e2e/HostProgram.h"
#include "support/EngineLockProbe.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"
#include "support/Loopback.h"
#include "support/OdbcConfig.h"
#include "support/RecordingReport.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

// The data source names of both servers, through psqlODBC and the MariaDB ODBC driver, and
// of a port nobody listens on; written once, when both servers run.
void ConfigureDataSources() {
  static const bool configured = [] {
    const std::string refused = std::to_string(FreeLoopbackPort());
    const std::string pg = std::to_string(SharedPostgres().port()), maria = std::to_string(SharedMariaDb().port());
    UseOdbcDataSources({
        {"pg", kPostgresOdbcDriver, {{"Servername", "127.0.0.1"}, {"Port", pg}, {"Database", "zreport"}, {"SSLmode", "disable"}}},
        {"pg_refused", kPostgresOdbcDriver, {{"Servername", "127.0.0.1"}, {"Port", refused}, {"Database", "zreport"}}},
        {"maria", kMariaDbOdbcDriver, {{"Server", "127.0.0.1"}, {"Port", maria}, {"Database", "zreport"}}},
        {"maria_refused", kMariaDbOdbcDriver, {{"Server", "127.0.0.1"}, {"Port", refused}, {"Database", "zreport"}}},
        // Names beyond ASCII, whose drivers must still find their keys.
        {"pg B\u00fcr\u00f6", kPostgresOdbcDriver,
         {{"Servername", "127.0.0.1"}, {"Port", pg}, {"Database", "zreport"}, {"SSLmode", "disable"}}},
        {"maria B\u00fcr\u00f6", kMariaDbOdbcDriver, {{"Server", "127.0.0.1"}, {"Port", maria}, {"Database", "zreport"}}},
        // ... and whose sections hold the login.
        {"pg B\u00fcr\u00f6 login", kPostgresOdbcDriver,
         {{"Servername", "127.0.0.1"}, {"Port", pg}, {"Database", "zreport"}, {"SSLmode", "disable"},
          {"Username", "zr"}, {"Password", SharedPostgres().password()}}},
        {"maria B\u00fcr\u00f6 login", kMariaDbOdbcDriver,
         {{"Server", "127.0.0.1"}, {"Port", maria}, {"Database", "zreport"}, {"User", "zr"},
          {"Password", SharedMariaDb().password()}}},
    });
    return true;
  }();
  (void)configured;
}

struct OdbcPostgresSide : PostgresSide {
  static constexpr const wchar_t* kDsn = L"pg";
  static constexpr const wchar_t* kRefusedDsn = L"pg_refused";
  static constexpr const wchar_t* kWideDsn = L"pg B\u00fcr\u00f6";
  static constexpr const char* kBadPassword = "password authentication failed";
};

struct OdbcMariaDbSide : MariaDbSide {
  static constexpr const wchar_t* kDsn = L"maria";
  static constexpr const wchar_t* kRefusedDsn = L"maria_refused";
  static constexpr const wchar_t* kWideDsn = L"maria B\u00fcr\u00f6";
  static constexpr const char* kBadPassword = "Access denied";
};

using OdbcSides = ::testing::Types<OdbcPostgresSide, OdbcMariaDbSide>;

class OdbcSideNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, OdbcPostgresSide> ? "psqlODBC" : "MariaDbOdbc";
  }
};

template <class Side>
class OdbcServer : public OnServer<Side> {
 protected:
  void SetUp() override {
    OnServer<Side>::SetUp();
    ConfigureDataSources();
  }
  smart_ptr<I_DataSource> OpenOdbc() {
    return Create_DataSource_ODBC(Side::kDsn, L"zr", LT::FromUtf8(this->server().password()));
  }
  std::wstring ConnectError(const wchar_t* dsn, const std::string& password) {
    try {
      Create_DataSource_ODBC(dsn, L"zr", LT::FromUtf8(password));
    } catch (const fbl::xReportError& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611604u);
      return e.get_Text(0).wstr();
    }
    return L"no error";
  }
};
TYPED_TEST_SUITE(OdbcServer, OdbcSides, OdbcSideNames);

TYPED_TEST(OdbcServer, ConnectsAndQuotesAsTheDriverSays) {
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  EXPECT_EQ(source->get_RefsCount(), 1u);
  EXPECT_EQ(source->get_DatabaseName(), TypeParam::kDsn);
  EXPECT_EQ(source->get_QuoteChar(), TypeParam::kQuoteChar);
  EXPECT_EQ(Column(*Select(*source, L"SELECT 1 AS one"), L"one"), std::vector<std::wstring>{L"1"});
}

// A data source name beyond ASCII is found, and its driver reads its keys (server, port,
// database) under it.
TYPED_TEST(OdbcServer, ADataSourceNameBeyondAsciiIsFound) {
  smart_ptr<I_DataSource> source =
      Create_DataSource_ODBC(TypeParam::kWideDsn, L"zr", LT::FromUtf8(this->server().password()));
  ASSERT_TRUE(source);
  EXPECT_EQ(Column(*Select(*source, L"SELECT 7 AS n"), L"n"), std::vector<std::wstring>{L"7"});
  // No login given: the section's own holds, as for any other name.
  smart_ptr<I_DataSource> own = Create_DataSource_ODBC(std::wstring(TypeParam::kWideDsn) + L" login", L"", L"");
  ASSERT_TRUE(own);
  EXPECT_EQ(Column(*Select(*own, L"SELECT 8 AS n"), L"n"), std::vector<std::wstring>{L"8"});
}

TYPED_TEST(OdbcServer, ConnectionFailuresCarryTheDriversMessage) {
  EXPECT_NE(this->ConnectError(TypeParam::kDsn, "wrong").find(LT::FromUtf8(TypeParam::kBadPassword)), std::wstring::npos)
      << LT::ToUtf8String(this->ConnectError(TypeParam::kDsn, "wrong"));
  const std::wstring refused = this->ConnectError(TypeParam::kRefusedDsn, this->server().password());
  EXPECT_NE(refused, L"no error");
  EXPECT_FALSE(refused.empty());
}

TYPED_TEST(OdbcServer, BindValuesArriveUnchanged) {
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  ExpectBindsRoundTrip(*source);
}

// What zreport opens it opens to read: as the PostgreSQL and MySQL connectors' sessions are, an
// ODBC session to these servers is read-only (ODBC's SQL_ATTR_ACCESS_MODE is a hint the
// drivers ignore), so a query calling nextval() or a writing function changes nothing.
TYPED_TEST(OdbcServer, AReadOnlySourceRefusesWrites) {
  this->Exec("DROP TABLE IF EXISTS odbc_read_only");
  this->Exec("CREATE TABLE odbc_read_only (n INT)");
  this->Exec("INSERT INTO odbc_read_only VALUES (1)");
  std::wstring password;
  for (char c : this->server().password()) {
    if (c == '\'' || c == '\\') password += L'\\';
    password += static_cast<wchar_t>(c);
  }
  const std::wstring url = L"odbc://dsn=" + std::wstring(TypeParam::kDsn) + L" user=zr password='" + password + L"'";
  smart_ptr<I_DataSource> source = CreateDataSourceFromURL(url, nullptr, true);
  EXPECT_THROW(Select(*source, L"INSERT INTO odbc_read_only VALUES (2)"), fbl::xReportError);
  EXPECT_EQ(Column(*Select(*source, L"SELECT n FROM odbc_read_only"), L"n"), std::vector<std::wstring>{L"1"});
  EXPECT_EQ(this->server().Query("SELECT count(*) FROM odbc_read_only"), (Rows{{"1"}}));
  // Opened to write, the same source writes.
  smart_ptr<I_DataSource> writable = CreateDataSourceFromURL(url, nullptr, false);
  EXPECT_FALSE(Select(*writable, L"INSERT INTO odbc_read_only VALUES (3)"));
  EXPECT_EQ(this->server().Query("SELECT count(*) FROM odbc_read_only"), (Rows{{"2"}}));
}

// Standard quoting alone would let a backslash end a MySQL literal early; the literals the
// connector writes for MySQL drivers mean the same in both modes of the session.
TEST(OdbcMariaDb, LiteralsHoldWithAndWithoutBackslashEscapes) {
  ASSERT_TRUE(SharedMariaDb().ok()) << SharedMariaDb().failure();
  ConfigureDataSources();
  smart_ptr<I_DataSource> source = Create_DataSource_ODBC(L"maria", L"zr", LT::FromUtf8(SharedMariaDb().password()));
  EXPECT_FALSE(Select(*source, L"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
  EXPECT_EQ(Column(*Select(*source, L"SELECT @@SESSION.sql_mode AS m"), L"m"),
            std::vector<std::wstring>{L"NO_BACKSLASH_ESCAPES"});
  ExpectBindsRoundTrip(*source);
}

// The same for a PostgreSQL server whose strings take backslash escapes (standard strings off,
// as older applications set it): there a backslash before a doubled quote ended the literal.
TEST(OdbcPostgres, LiteralsHoldWithAndWithoutStandardStrings) {
  ASSERT_TRUE(SharedPostgres().ok()) << SharedPostgres().failure();
  ConfigureDataSources();
  smart_ptr<I_DataSource> source = Create_DataSource_ODBC(L"pg", L"zr", LT::FromUtf8(SharedPostgres().password()));
  for (const wchar_t* setting : {L"off", L"on"}) {
    SCOPED_TRACE(LT::ToUtf8String(setting));
    EXPECT_FALSE(Select(*source, std::wstring(L"SET standard_conforming_strings = ") + setting));
    ExpectBindsRoundTrip(*source);
  }
}

TYPED_TEST(OdbcServer, ARefusedQueryIsLoggedThenRaisedWithTheServersMessage) {
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  RecordingReport report;
  source->SetParentReport(&report);
  try {
    Select(*source, L"SELECT amount FROM no_such_table WHERE id = $1", Binds({Bind(fbl::CreateValueLong(), L"7")}));
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    const std::wstring message = e.get_Text(0).wstr();
    EXPECT_NE(message.find(L"no_such_table"), std::wstring::npos) << e.what();
    EXPECT_EQ(report.texts(), (std::vector<std::wstring>{L"SELECT amount FROM no_such_table WHERE id = $1",
                                                         L"Binds: ( 7 )", message}));
  }
  source->SetParentReport(nullptr);
  EXPECT_EQ(Column(*Select(*source, L"SELECT 5 AS n"), L"n"), std::vector<std::wstring>{L"5"});
}

// Long text columns report sizes up to 2^32-1 characters (MariaDB LONGTEXT): values of
// any length arrive whole, in UTF-16 pieces, and so do long byte strings.
TYPED_TEST(OdbcServer, LongValuesArriveWhole) {
  const bool pg = std::is_same_v<TypeParam, OdbcPostgresSide>;
  this->Exec("DROP TABLE IF EXISTS odbc_long");
  this->Exec(pg ? "CREATE TABLE odbc_long (t TEXT, b BYTEA)" : "CREATE TABLE odbc_long (t LONGTEXT, b LONGBLOB)");
  this->Exec(pg ? "INSERT INTO odbc_long SELECT repeat('é', 300000) || '😀', decode(repeat('00ff41', 100000), 'hex')"
                : "INSERT INTO odbc_long SELECT CONCAT(REPEAT('é', 300000), '😀'), UNHEX(REPEAT('00FF41', 100000))");
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT t, b FROM odbc_long");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueString(0), std::wstring(300000, L'é') + L"😀");
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += std::string("\0\xFF" "A", 3);
  EXPECT_EQ(zrtest::Bytes(*cursor, 1), bytes);
}

TYPED_TEST(OdbcServer, TheEngineLockIsFreeWhileTheServerWorks) {
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  StGlobalEngineLock lock;
  const uint32_t depth = fbl::GetGlobalEngineLock().get_NestingLevel();
  EXPECT_TRUE(zrtest::EngineLockFreeDuring([&] { EXPECT_TRUE(Select(*source, TypeParam::kSleep)); }));
  EXPECT_EQ(fbl::GetGlobalEngineLock().get_NestingLevel(), depth);
}

struct TypeCase {
  const wchar_t* expression;
  uint32_t code;
  const wchar_t* text;  // null: a null value (byte strings keep their bytes beside it)
};

// Each driver's types, as it reports them, give their codes and typed values: integers as
// numbers, decimals with every digit, dates as dates, bytes as bytes, and text where a number column holds none
// (PostgreSQL's money).
TYPED_TEST(OdbcServer, ColumnTypesAndValues) {
  const std::vector<TypeCase> postgres = {
      {L"1::int2", 5, L"1"},           {L"2::int4", 9, L"2"},
      {L"-9007199254740993::int8", 11, L"-9007199254740993"},
      {L"1.5::float4", 14, L"1.5"},    {L"2.5::float8", 13, L"2.5"},
      {L"12.34::numeric(10,2)", 14, L"12.34"},
      {L"-12345678901234567890.1234567890::numeric(30,10)", 14, L"-12345678901234567890.1234567890"},
      {L"true", 2, L"1"},              {L"'x'::varchar(5)", 20, L"x"},
      {L"'long'::text", 24, L"long"},  {L"DATE '2024-01-31'", 16, L"2024-01-31"},
      {L"TIME '10:20:30'", 17, L"10:20:30"},
      {L"TIMESTAMP '2024-01-31 10:20:30.5'", 18, L"2024-01-31 10:20:30.500"},
      {L"'\\x00ff41'::bytea", 23, L""},
      {L"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid", 35, L"A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"},
      {L"5::money", 13, L"$5.00"},     {L"NULL::int4", 9, nullptr},
  };
  const std::vector<TypeCase> mariadb = {
      {L"CAST(-2 AS SIGNED)", 9, L"-2"},
      {L"CAST(18446744073709551615 AS UNSIGNED)", 11, L"18446744073709551615"},
      {L"9007199254740993", 11, L"9007199254740993"},
      {L"1.5e0", 14, L"1.5"},          {L"12.34", 14, L"12.34"},
      {L"CAST(0.10 AS DECIMAL(30,10))", 14, L"0.1000000000"},
      {L"'x'", 20, L"x"},              {L"DATE '2024-01-31'", 16, L"2024-01-31"},
      {L"TIME '10:20:30'", 17, L"10:20:30"},
      {L"TIMESTAMP '2024-01-31 10:20:30'", 18, L"2024-01-31 10:20:30"},
      {L"X'00FF41'", 22, L""},         {L"NULL", 20, nullptr},
  };
  const bool pg = std::is_same_v<TypeParam, OdbcPostgresSide>;
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  for (const TypeCase& c : pg ? postgres : mariadb) {
    SCOPED_TRACE(LT::ToUtf8String(c.expression));
    smart_ptr<I_DataSourceCursor> cursor = Select(*source, std::wstring(L"SELECT ") + c.expression + L" AS v");
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnType(0), c.code);
    EXPECT_EQ(cursor->get_ColumnValue(0)->get_IsNull(), c.text == nullptr);
    if (c.text) {
      EXPECT_EQ(cursor->get_ColumnValueString(0), c.text);
    }
  }
  smart_ptr<I_DataSourceCursor> bytes = Select(*source, pg ? L"SELECT '\\x00ff41'::bytea" : L"SELECT X'00FF41'");
  ASSERT_TRUE(bytes && bytes->FirstRecord());
  EXPECT_EQ(Bytes(*bytes, 0), std::string("\0\xFF" "A", 3));
}

// A server's booleans arrive as booleans: psqlODBC describes PostgreSQL's as characters "1"
// and "0", MariaDB's driver a BIT(1) as SQL_BIT. As texts, $E wrote a NULL of them as a NULL
// text, which "flag AND ..." refuses, and a script's $F saw "0" as true.
TYPED_TEST(OdbcServer, BooleansArriveAsBooleans) {
  ZR_REQUIRE_TOOLS("pdftotext");
  const bool pg = std::is_same_v<TypeParam, OdbcPostgresSide>;
  this->Exec("DROP TABLE IF EXISTS flags");
  this->Exec(pg ? "CREATE TABLE flags (id INTEGER, flag BOOLEAN)" : "CREATE TABLE flags (id INTEGER, flag BIT(1))");
  this->Exec(pg ? "INSERT INTO flags VALUES (1, TRUE), (2, FALSE), (3, NULL), (4, TRUE)"
                : "INSERT INTO flags VALUES (1, b'1'), (2, b'0'), (3, NULL), (4, b'1')");
  smart_ptr<I_DataSource> source = this->OpenOdbc();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT flag FROM flags ORDER BY id");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnType(0), 2u);
  const std::vector<std::wstring> texts = {L"1", L"0", L"", L"1"};
  for (const std::wstring& text : texts) {
    EXPECT_EQ(cursor->get_ColumnValueString(0), text);
    EXPECT_EQ(cursor->get_ColumnValue(0)->get_IsNull(), text.empty());
    if (!text.empty()) {
      EXPECT_EQ(cursor->get_ColumnValue(0)->get_Category(), fbl::vcBoolean);
    }
    cursor->NextRecord();
  }
  TempDir dir;
  E2eReport report(L"Flags");
  report.Band(L"reportbody", 24)
      .Add(L"label", L"Row", 0, 0, 40, 20, {{L"label", L"row"}})
      .Add(L"field", L"Id", 40, 0, 40, 20, {{L"field", L"id"}})
      .Add(L"expression", L"Both", 80, 0, 80, 20, {{L"label", L"{JS}$E('flag AND id > 1') ? 'both' : 'not'"}})
      .Add(L"expression", L"Flag", 160, 0, 80, 20, {{L"label", L"{JS}$F('flag') ? 'on' : 'off'"}});
  report.Write(dir.file("flags.xml"));
  const std::string url = "odbc://dsn=" + LT::ToUtf8String(TypeParam::kDsn) + " user=zr password=" +
                          this->server().password();
  const HostRun run = RunHost({"render", "flags.xml", "--data", url, "--query", "SELECT id, flag FROM flags ORDER BY id",
                               "-o", "flags.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = CommandOutput("pdftotext " + ShellQuote(dir.file("flags.pdf").string()) + " -");
  std::string shown;  // the words in order, one blank between them
  for (char c : text) {
    if (c == '\n') c = ' ';
    if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
  }
  // The server's own SQL over the same rows is the oracle.
  for (const std::vector<std::string>& row :
       this->server().Query("SELECT id, CASE WHEN flag AND id > 1 THEN 'both' ELSE 'not' END,"
                            " CASE WHEN flag THEN 'on' ELSE 'off' END FROM flags ORDER BY id")) {
    const std::string line = "row " + row[0] + " " + row[1] + " " + row[2];
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown << run.err;
  }
}

}  // namespace
}  // namespace zrtest
