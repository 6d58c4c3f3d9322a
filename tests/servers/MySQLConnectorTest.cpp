/*
 * Tests the MySQL connector against a live MariaDB server: how column types read back, how bound
 * texts and bytes survive the quoting, what a killed connection reports and which connection keys
 * are refused. The fixture's Exec prepares the tables, while the data sources under test come from
 * Open, or from MariaDbSide::Open with edited parameters. Failures are checked by error code and
 * text, so the wording of the connector's own messages is part of what these tests pin down.
 */
#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "ServerSides.h"
#include "data/MySQLConnector.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/SalesDatabase.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

// Builds the bind list for a query whose single placeholder is $1.
smart_ptr<BindValues> OneText(const std::wstring& text) {
  smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(fbl::String(text));
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(value);
  return binds;
}

// Gives the code and first text of the failure in one string, or "connected" when opening
// succeeds, so a parameter accepted by mistake shows up as a plain mismatch.
std::wstring ErrorOf(const ConnectionParams& params) {
  try {
    MariaDbSide::Open(params);
  } catch (const fbl::xException& e) {
    return std::to_wstring(e.get_ErrorCode()) + L" " + e.get_Text(0).wstr();
  }
  return L"connected";
}

class MySQL : public OnServer<MariaDbSide> {};

TEST_F(MySQL, EveryFieldTypeReadsBackTypedOrAsBytes) {
  Exec("DROP TABLE IF EXISTS types; CREATE TABLE types (ti TINYINT, si SMALLINT, mi MEDIUMINT, i INT,"
       " iu INT UNSIGNED, bi BIGINT, f FLOAT, d DOUBLE, dc DECIMAL(10,3), dt DATE, tm TIME, dtm DATETIME,"
       " ts TIMESTAMP NULL, vc VARCHAR(20), ch CHAR(5), tx TEXT, bl BLOB, bn BINARY(3), vb VARBINARY(8), bt BIT(12),"
       " yr YEAR, bu BIGINT UNSIGNED);"
       " INSERT INTO types VALUES (-5, 300, 70000, -2000000000, 4000000000, 9007199254740993, 1.5, 2.25, 1234.567,"
       " '2024-02-29', '13:14:15', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 'Grüße', 'ch', 'long text',"
       " x'0102', x'0102', x'0a0b', b'101010101010', 2024, 18446744073709551615);"
       " INSERT INTO types VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
       " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  struct Expected {
    uint32_t code;
    const wchar_t* text;  // null: the column keeps bytes
    uint32_t valueType;
  };
  // In the order of the table's columns, as the loop pairs them by index. Code and value type are
  // separate checks: INT and INT UNSIGNED share code 9, yet 4000000000 exceeds 2147483647 and
  // comes as a 64-bit value. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour
  // through one would show.
  const Expected columns[] = {
      {5, L"-5", fbl::kTypeLong},
      {5, L"300", fbl::kTypeLong},
      {9, L"70000", fbl::kTypeLong},
      {9, L"-2000000000", fbl::kTypeLong},
      {9, L"4000000000", fbl::kTypeLLong},  // unsigned: beyond 32 bits
      {11, L"9007199254740993", fbl::kTypeLLong},
      {13, L"1.5", fbl::kTypeDouble},
      {14, L"2.25", fbl::kTypeDouble},
      {14, L"1234.567", fbl::kTypeNumeric},  // DECIMAL keeps its digits
      {16, L"2024-02-29", fbl::kTypeDate},
      {17, L"13:14:15", fbl::kTypeTime},
      {18, L"2020-01-02 03:04:05", fbl::kTypeDateTime},
      {18, L"2020-01-02 03:04:05", fbl::kTypeDateTime},
      {19, L"Grüße", fbl::kTypeString},
      {19, L"ch", fbl::kTypeString},
      {20, L"long text", fbl::kTypeString},
      {23, nullptr, 0},
      {21, nullptr, 0},
      {22, nullptr, 0},
      {22, nullptr, 0},
      {19, L"2024", fbl::kTypeString},
      {11, L"18446744073709551615", fbl::kTypeString},  // beyond a signed 64-bit number: kept as text
  };
  smart_ptr<I_DataSource> source = Open();
  // ti IS NULL is 0 for the filled row and 1 for the row of NULLs, so the filled one comes first.
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM types ORDER BY ti IS NULL");
  ASSERT_TRUE(cursor);
  // A mismatch must stop the test here, because the loop below indexes the cursor by the expected
  // columns.
  ASSERT_EQ(cursor->get_ColumnCount(), std::size(columns));
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  for (uint32_t c = 0; c < std::size(columns); ++c) {
    SCOPED_TRACE(cursor->get_ColumnName(c));
    EXPECT_EQ(cursor->get_ColumnType(c), columns[c].code);
    if (columns[c].text) {
      EXPECT_EQ(cursor->get_ColumnValueString(c), columns[c].text);
      EXPECT_EQ(cursor->get_ColumnValue(c)->get_Type(), columns[c].valueType);
    } else {
      EXPECT_EQ(cursor->get_ColumnValueString(c), L"");
    }
  }
  EXPECT_EQ(Bytes(*cursor, 16), std::string("\x01\x02"));
  // BINARY(3) pads x'0102' with a zero byte; the explicit length keeps that byte, where a plain
  // literal would end at it.
  EXPECT_EQ(Bytes(*cursor, 17), std::string("\x01\x02\x00", 3));
  EXPECT_EQ(Bytes(*cursor, 18), std::string("\x0a\x0b"));
  // BIT(12) comes as two bytes, the high one first: 1010 10101010 is 0x0a 0xaa.
  EXPECT_EQ(Bytes(*cursor, 19), std::string("\x0a\xaa"));
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < cursor->get_ColumnCount(); ++c) {
    EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull()) << c;
    EXPECT_EQ(cursor->get_ColumnDataSize(c), 0u) << c;
  }
}

// With NO_BACKSLASH_ESCAPES a backslash is an ordinary character: a literal escaped the
// fixed backslash way would end at the quote after it and run the rest as statements.
TEST_F(MySQL, PastedTextsFollowTheSessionsEscapingMode) {
  smart_ptr<I_DataSource> source = Open();
  // A NUL, and a backslash and zero after it, come back as they went in either mode.
  const std::wstring injection = L"x\\'; SELECT 1; -- " + std::wstring(1, L'\0') + L"\\0 \\";
  // Both modes run on the same open source, so the quoting has to follow a change made in
  // mid-session and cannot rest on the mode at connect time.
  for (const wchar_t* mode : {L"NO_BACKSLASH_ESCAPES", L""}) {
    SCOPED_TRACE(LT::ToUtf8String(mode));
    // A SET yields no result set, hence no cursor.
    EXPECT_FALSE(Select(*source, std::wstring(L"SET SESSION sql_mode = '") + mode + L"'"));
    smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT $1 AS v", OneText(injection));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(Column(*cursor, L"v"), (std::vector<std::wstring>{injection}));
    // The byte 0xff occurs in no valid UTF-8 text, so a path that treated the value as text could
    // damage or reject it.
    const char raw[] = {'\0', '\'', '\\', '\xff'};
    smart_ptr<BindValues> binds(new BindValues);
    binds->AddItem(smart_ptr<fbl::I_Value>(new fbl::Value_binary(raw, sizeof raw)));
    cursor = Select(*source, L"SELECT $1 AS raw", binds);
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnType(0), 22u);
    EXPECT_EQ(Bytes(*cursor, 0), std::string(raw, sizeof raw));
  }
}

TEST_F(MySQL, ALostConnectionIsReportedAndNotSilentlyReopened) {
  smart_ptr<I_DataSource> source = Open();
  EXPECT_FALSE(Select(*source, L"SET @kept = 'session state'"));
  const std::wstring id = Column(*Select(*source, L"SELECT CONNECTION_ID() AS id"), L"id").at(0);
  Exec("KILL " + LT::ToUtf8String(id));
  // A silent reconnect would start a new session where @kept is NULL, and the query would run on
  // into FAIL. The second attempt shows that the first failure did not lead to a reconnect either.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT @kept AS v");
      FAIL() << "the query ran: " << (cursor ? LT::ToUtf8String(Column(*cursor, L"v").at(0)) : "no cursor");
    } catch (const fbl::xReportError& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611604u);
      EXPECT_NE(e.get_Text(0).wstr().find(L"Error( 20"), std::wstring::npos) << e.what();  // the client's own error
    }
  }
}

TEST_F(MySQL, ConnectionKeysAndTheirFailures) {
  ConnectionParams params = server().Params();
  params[L"password"] = L"wrong";
  // rfind with position 0 tests for a prefix; the rest of the message names the client's host,
  // which may vary.
  EXPECT_EQ(ErrorOf(params).rfind(L"611604 Error( 1045 ) 28000: \"Access denied for user 'zr'@", 0), 0u)
      << ErrorOf(params);
  params = server().Params();
  params.erase(L"dbname");
  EXPECT_EQ(ErrorOf(params), L"533764 The connection names no database: add dbname=NAME");
  // "ssl" is true or false: any other spelling is refused, never taken for a plain connection.
  params = server().Params();
  for (const wchar_t* value : {L"TRUE", L"1", L"yes"}) {
    params[L"ssl"] = value;
    EXPECT_EQ(ErrorOf(params), L"611604 Invalid connection parameter ssl=" + std::wstring(value) +
                                   L": expected true or false");
  }
  // A port past 65535 is refused, not wrapped round to the server's own.
  params = server().Params();
  // With port 3306 this gives 68842, whose low 16 bits are 3306 again: cut to 16 bits, it would
  // reach the server and ErrorOf would return "connected".
  const std::wstring wrapped = std::to_wstring(std::stoul(params.at(L"port")) + 65536);
  params[L"port"] = wrapped;
  EXPECT_EQ(ErrorOf(params), L"611604 Invalid connection parameter port=" + wrapped +
                                 L": expected a whole number from 1 to 65535");
  params = server().Params();
  params[L"ssl"] = L"false";
  smart_ptr<I_DataSource> plain = MariaDbSide::Open(params);
  smart_ptr<I_DataSourceCursor> status = Select(*plain, L"SHOW SESSION STATUS LIKE 'Ssl_cipher'");
  ASSERT_TRUE(status && status->FirstRecord());
  // Column 1 is the status value; an empty cipher name means the session is not encrypted.
  EXPECT_EQ(status->get_ColumnValueString(1), L"");
  // Asked for, TLS checks the server's certificate: against no authority, or another one,
  // the connection fails; against the certificate's own, it is encrypted.
  params[L"ssl"] = L"true";
  // 2026 is the client library's number for a failed TLS connection, so a refusal for another
  // reason, such as a wrong login, would not match.
  EXPECT_EQ(ErrorOf(params).rfind(L"611604 Error( 2026 )", 0), 0u) << ErrorOf(params);
  params[L"ssl_ca_path"] = LT::FromUtf8(SharedMariaDb().OtherCertificatePath());
  EXPECT_EQ(ErrorOf(params).rfind(L"611604 Error( 2026 )", 0), 0u) << ErrorOf(params);
  params[L"ssl_ca_path"] = LT::FromUtf8(SharedMariaDb().CertificatePath());
  smart_ptr<I_DataSource> secure = MariaDbSide::Open(params);
  status = Select(*secure, L"SHOW SESSION STATUS LIKE 'Ssl_cipher'");
  ASSERT_TRUE(status && status->FirstRecord());
  EXPECT_NE(status->get_ColumnValueString(1), L"");
  // "socket" connects through the server's socket, as the user at localhost.
  params = server().Params();
  params.erase(L"host");
  params[L"socket"] = LT::FromUtf8(SharedMariaDb().SocketPath());
  smart_ptr<I_DataSource> local = MariaDbSide::Open(params);
  EXPECT_EQ(Column(*Select(*local, L"SELECT USER() AS u"), L"u"), (std::vector<std::wstring>{L"zr@localhost"}));
}

}  // namespace
}  // namespace zrtest
