/*
 * Checks the SQL Server connector by running FreeTDS's db-lib against a TDS server inside the
 * test. A test first hands the server an answer for an exact query text, then opens a source,
 * which logs in and sends two SET statements, and runs the query through Select. The cursor, the
 * error text, the report's log and the queries the server received are then compared. The last
 * test needs no connection: it checks the configuration text and the error message builders
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "data/MSSQLConnector.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/EnvironmentScope.h"
#include "support/FakeTdsServer.h"
#include "support/Loopback.h"
#include "support/RecordingReport.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

// FreeTDS's db-lib against the test's own TDS server; the interfaces files go to a folder
// of the test's own, so that what is left there can be checked.
class MSSQL : public ::testing::Test {
 protected:
  // A negative port stands for the test server's own, so a test can name another port or ask for
  // encryption without repeating the rest. The 5 is the connect timeout in seconds, 65535 the data
  // limit in bytes.
  smart_ptr<I_DataSource> Open(const std::wstring& password = L"pw", int port = -1, bool requireEncryption = false) {
    return Create_DataSource_MSSQL(L"127.0.0.1", L"zr", password, L"zreport",
                                   std::to_wstring(port < 0 ? server.port() : port), 5, 65535, requireEncryption);
  }
  // Returns the first text of the error, or "no error" when the open succeeds, so a missing
  // exception shows up as a plain mismatch in the caller's comparison.
  std::wstring OpenError(const std::wstring& password, int port = -1, bool requireEncryption = false) {
    try {
      Open(password, port, requireEncryption);
    } catch (const fbl::xReportError& e) {
      // Connecting and querying fail with the same code, so only the text tells the two apart.
      EXPECT_EQ(e.get_ErrorCode(), 611604u);
      return e.get_Text(0).wstr();
    }
    return L"no error";
  }
  std::wstring QueryError(I_DataSource& source, const std::wstring& query) {
    try {
      Select(source, query);
    } catch (const fbl::xReportError& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611604u);
      return e.get_Text(0).wstr();
    }
    return L"no error";
  }

  // A failing query's error text and what it wrote to the report's log.
  std::pair<std::wstring, std::vector<std::wstring>> LoggedQueryError(I_DataSource& source, const std::wstring& query) {
    RecordingReport report;
    source.SetParentReport(&report);
    const std::wstring message = QueryError(source, query);
    // The report dies with this function while the source lives on in the caller. QueryError
    // catches the connector's error, so this line is reached after a failure too.
    source.SetParentReport(nullptr);
    return {message, report.texts()};
  }

  // The order matters: TMPDIR is set from this folder's path, and as members are destroyed in
  // reverse, the variable is restored before the folder goes.
  TempDir temp;
  EnvironmentScope tmpdir{"TMPDIR", temp.path().string()};
  FakeTdsServer server{"zr", "pw"};
};

TEST_F(MSSQL, LogsInWithEncryptionRequestedAndLeavesNoInterfacesFile) {
  smart_ptr<I_DataSource> source = Open();
  EXPECT_EQ(source->get_RefsCount(), 1u);
  EXPECT_EQ(source->get_DatabaseName(), L"zreport");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_EQ(source->GetBindName(0), L"$1");
  // Read before the wrong password is tried below, since that attempt becomes the server's last
  // login.
  const TdsLogin login = server.LastLogin();
  EXPECT_EQ(login.user, "zr");
  EXPECT_EQ(login.password, "pw");
  EXPECT_EQ(login.application, "Zorvane Reports Engine");
  EXPECT_EQ(login.database, "zreport");
  EXPECT_EQ(login.tdsVersion, 0x74000004u);
  EXPECT_EQ(login.encryption, 0x00) << "requested";
  // Names in double quotes are names, not texts, as the engine writes them.
  EXPECT_EQ(server.Queries(), (std::vector<std::string>{"SET TEXTSIZE 65535", "SET QUOTED_IDENTIFIER ON"}));
  // The folder is TMPDIR for this test, so a configuration file left behind would be found here.
  EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the interfaces file is removed once open";
  EXPECT_NE(OpenError(L"wrong").find(L"Login failed for user 'zr'."), std::wstring::npos);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "also when the open fails";
}

TEST_F(MSSQL, EveryColumnTypeAndNull) {
  // The numbers after a type are length, precision and scale: dec has 10 digits, 2 of them after
  // the point, and bin is 3 bytes long.
  const std::vector<TdsColumn> columns = {
      {"bit", TdsType::kBit},           {"tiny", TdsType::kTinyInt},
      {"small", TdsType::kSmallInt},    {"int", TdsType::kInt},
      {"big", TdsType::kBigInt},        {"real", TdsType::kReal},
      {"float", TdsType::kFloat},       {"dec", TdsType::kDecimal, 0, 10, 2},
      {"money", TdsType::kMoney},       {"when", TdsType::kDateTime},
      {"id", TdsType::kGuid},           {"name", TdsType::kNVarChar},
      {"code", TdsType::kVarChar},      {"bin", TdsType::kBinary, 3},
      {"varbin", TdsType::kVarBinary},  {"note", TdsType::kText},
      {"pic", TdsType::kImage},
  };
  // -9007199254740993 is one beyond what a double can hold exactly, so a detour through double
  // would change its last digit. Byte strings with a zero inside need their length given, and
  // "\xFF" "A" is split because the A would otherwise be read as part of the hex escape.
  std::vector<TdsCell> values = {"1", "200", "-300", "-70000", "-9007199254740993", "0.5", "0.1", "-12.34",
                                 "-922337203685477.5807", "2024-01-31 10:20:30.500",
                                 "6F9619FF-8B86-D011-B42D-00C04FC964FF", "größe 😀", "abc", std::string("\0\xFF" "A", 3),
                                 std::string(70000 / 10, 'v'), std::string(100000, 't'), std::string("\x89PNG\0", 5)};
  // The second row consists of cells without a value, which the server sends as NULL.
  server.Answer("SELECT * FROM types", TdsRows(columns, {values, std::vector<TdsCell>(columns.size())}));
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM types");
  ASSERT_TRUE(cursor);
  struct Expected {
    uint32_t code;
    const wchar_t* text;  // null: bytes
  };
  // One entry per column, in the same order. Real and float differ in code, decimal shares float's
  // code but keeps its text exactly, and money has a code of its own.
  const Expected expected[] = {
      {2, L"1"},      {3, L"200"},   {4, L"-300"}, {8, L"-70000"}, {10, L"-9007199254740993"}, {12, L"0.5"},
      {13, L"0.1"},   {13, L"-12.34"}, {37, L"-922337203685477.5807"}, {18, L"2024-01-31 10:20:30.500"},
      {29, L"6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {19, L"größe 😀"}, {19, L"abc"}, {21, nullptr},
      {21, nullptr},  {24, nullptr},  {25, nullptr},  // db-lib names varbinary binary
  };
  ASSERT_EQ(cursor->get_ColumnCount(), columns.size());
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  for (uint32_t c = 0; c < columns.size(); ++c) {
    SCOPED_TRACE(columns[c].name);
    EXPECT_EQ(cursor->get_ColumnName(c), LT::FromUtf8(columns[c].name));
    EXPECT_EQ(cursor->get_ColumnType(c), expected[c].code);
    if (expected[c].text) {
      EXPECT_EQ(cursor->get_ColumnValueString(c), expected[c].text);
    } else if (expected[c].code != 24) {
      EXPECT_EQ(Bytes(*cursor, c), *values[c]);
    }
  }
  // EXPECT_TRUE with == keeps 100000 characters out of the output when the comparison fails.
  EXPECT_TRUE(cursor->get_ColumnValueString(15) == std::wstring(100000, L't'));
  // The same column as a number: the text check alone would not show that the 64-bit value arrived
  // whole.
  EXPECT_EQ(cursor->get_ColumnValue(4)->get_LLong(), -9007199254740993LL);
  EXPECT_DOUBLE_EQ(cursor->get_ColumnValueDouble(6), 0.1);
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < columns.size(); ++c) {
    SCOPED_TRACE(columns[c].name);
    EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull());
    // A NULL has no bytes, just like an empty value, so the check for null above is the one that
    // tells them apart.
    EXPECT_EQ(Bytes(*cursor, c), "");
  }
}

// An empty byte string (0x) or text ('') is a value, not NULL: db-lib gives no data pointer
// for either, only the length tells them apart.
TEST_F(MSSQL, EmptyValuesAreNoNulls) {
  const std::vector<TdsColumn> columns = {
      {"varbin", TdsType::kVarBinary}, {"code", TdsType::kVarChar}, {"name", TdsType::kNVarChar},
      {"pic", TdsType::kImage},        {"note", TdsType::kText},
  };
  // The first row holds an empty string in each cell, the second none at all. Only the cell's
  // presence differs, and the cursor must carry that through.
  server.Answer("SELECT * FROM empties",
                TdsRows(columns, {std::vector<TdsCell>(columns.size(), std::string()), std::vector<TdsCell>(columns.size())}));
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM empties");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  for (uint32_t c = 0; c < columns.size(); ++c) {
    SCOPED_TRACE(columns[c].name);
    EXPECT_FALSE(cursor->get_ColumnValue(c)->get_IsNull());
    EXPECT_EQ(cursor->get_ColumnValueString(c), L"");
    EXPECT_EQ(Bytes(*cursor, c), "");
  }
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < columns.size(); ++c) EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull()) << columns[c].name;
}

// The server cuts a text or byte value at the data limit (SET TEXTSIZE) without a word: a
// value that reaches it, as the server counts its bytes (two a character for nvarchar), is
// said once per column in the report's log.
TEST_F(MSSQL, AValueAtTheDataLimitIsLoggedOncePerColumn) {
  const std::vector<TdsColumn> columns = {
      {"name", TdsType::kNVarChar}, {"code", TdsType::kVarChar}, {"varbin", TdsType::kVarBinary},
      {"note", TdsType::kText},     {"n", TdsType::kInt},
  };
  // With a limit of 10 bytes, five nvarchar characters, ten varchar characters and ten bytes reach
  // it. The note has nine bytes and stays below, and the integer has no length to cut.
  const std::vector<TdsCell> atLimit = {"12345", "1234567890", std::string("\0\1\2\3\4\5\6\7\x08\x09", 10), "123456789",
                                        "7"};
  server.Answer("SELECT * FROM limits", TdsRows(columns, {atLimit, atLimit}));
  smart_ptr<I_DataSource> source = Create_DataSource_MSSQL(L"127.0.0.1", L"zr", L"pw", L"zreport",
                                                           std::to_wstring(server.port()), 5, 10, false);
  RecordingReport report;
  report.SetLogging(true);
  source->SetParentReport(&report);
  // Two runs of two rows meet each full value four times, yet one line per column is expected for
  // the whole life of the source.
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(Select(*source, L"SELECT * FROM limits"));
  source->SetParentReport(nullptr);
  std::vector<std::wstring> said;
  for (const RecordingReport::Entry& e : report.entries()) {
    EXPECT_EQ(e.level, fbl::zsql::I_ReportLink::kLogWarning);
    said.push_back(e.text);
  }
  const auto line = [](const wchar_t* column) {
    return L"A value of column \"" + std::wstring(column) +
           L"\" reaches the data limit of 10 bytes (datalimit): the server cuts longer values to it";
  };
  // The list must match exactly, so the successful queries may add no line of their own while the
  // report is attached.
  EXPECT_EQ(said, (std::vector<std::wstring>{line(L"name"), line(L"code"), line(L"varbin")}));
}

// DATE, TIME, DATETIME2 and DATETIMEOFFSET come in db-lib's own structure, not as text; an
// offset's local time is kept as written, to the microsecond.
TEST_F(MSSQL, DateAndTimeTypesKeepTheirValues) {
  // The last number is the count of fraction digits: 7 is the finest the server has, one digit
  // more than the microseconds kept here.
  const std::vector<TdsColumn> columns = {{"d", TdsType::kDate},
                                          {"t", TdsType::kTime, 0, 0, 7},
                                          {"dt2", TdsType::kDateTime2, 0, 0, 7},
                                          {"dto", TdsType::kDateTimeOffset, 0, 0, 3}};
  server.Answer("SELECT * FROM dates",
                TdsRows(columns, {{"2024-01-31", "10:20:30.1234567", "2024-01-31 10:20:30.1234567",
                                   "2024-01-31 01:20:30.123 +02:00"},
                                  {"0001-01-01", "23:59:59.9990000", "9999-12-31 23:59:59.9999999",
                                   "2024-02-29 22:00:00.5 -05:30"},
                                  std::vector<TdsCell>(columns.size())}));
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM dates");
  ASSERT_TRUE(cursor);
  // A value with an offset gets the same code as a plain date and time, as the offset itself is
  // not kept.
  const uint32_t codes[] = {16, 17, 18, 18};
  // The seventh digit is cut, not rounded: 23:59:59.9999999 rounded up would leave the year 9999.
  // The time written with +02:00 stays 01:20:30.123 and is not moved to UTC. A fraction of whole
  // milliseconds is shown with three digits, so .5 becomes .500.
  const std::vector<std::vector<std::wstring>> rows = {
      {L"2024-01-31", L"10:20:30.123456", L"2024-01-31 10:20:30.123456", L"2024-01-31 01:20:30.123"},
      {L"0001-01-01", L"23:59:59.999", L"9999-12-31 23:59:59.999999", L"2024-02-29 22:00:00.500"}};
  ASSERT_EQ(cursor->get_RecordCount(), 3u);
  ASSERT_TRUE(cursor->FirstRecord());
  for (const auto& row : rows) {
    for (uint32_t c = 0; c < columns.size(); ++c) {
      SCOPED_TRACE(columns[c].name);
      EXPECT_EQ(cursor->get_ColumnType(c), codes[c]);
      EXPECT_EQ(cursor->get_ColumnValueString(c), row[c]);
    }
    // Moves on after each compared row, so the loop ends on the third one, the row of NULLs that
    // the last check reads.
    cursor->NextRecord();
  }
  for (uint32_t c = 0; c < columns.size(); ++c) EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull()) << c;
}

// A server or network that fails in the middle of a result leaves the rows read so far: they
// are no whole result, and a report of them would look complete.
TEST_F(MSSQL, AConnectionLostInTheRowsIsAnErrorNotAShortResult) {
  std::vector<std::vector<TdsCell>> rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({std::to_string(i)});
  // The server hangs up once halfway through the 3000 rows and once before the first, where an
  // empty result would look just as valid.
  for (int cut : {1500, 0}) {
    SCOPED_TRACE(cut);
    TdsAnswer answer = TdsRows({{"n", TdsType::kInt}}, rows);
    answer.hangUpAfterRows = cut;
    server.Answer("SELECT n FROM big", answer);
    // The source returned by Open is a temporary, but it lives to the end of this statement and so
    // outlasts the query.
    const auto [message, log] = LoggedQueryError(*Open(), L"SELECT n FROM big");
    EXPECT_EQ(message, L"[FreeTDS] The connection to the server was lost while reading the result");
    // The statement is logged before its error, so the log shows which query failed.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"SELECT n FROM big", message}));
  }
}

// "SET NOCOUNT ON; SELECT ..." answers with a statement's DONE first; later sets are read
// and dropped, so the connection takes the next query.
TEST_F(MSSQL, TheFirstResultWithColumnsIsTheCursor) {
  TdsAnswer batch;
  // Three results: one without columns, the one wanted, and one more that nobody reads. Taking the
  // first result as it comes would give a cursor with no columns.
  batch.results = {{}, {{{"n", TdsType::kInt}}, {{"1"}, {"2"}}}, {{{"other", TdsType::kInt}}, {{"9"}}}};
  server.Answer("SET NOCOUNT ON; SELECT n FROM t; SELECT other FROM u", batch);
  server.Answer("SELECT 5 AS five", TdsRows({{"five", TdsType::kInt}}, {{"5"}}));
  server.Answer("SELECT n FROM empty", TdsRows({{"n", TdsType::kInt}}, {}));
  smart_ptr<I_DataSource> source = Open();
  EXPECT_EQ(Column(*Select(*source, L"SET NOCOUNT ON; SELECT n FROM t; SELECT other FROM u"), L"n"),
            (std::vector<std::wstring>{L"1", L"2"}));
  // Works only if the unread third result was cleared away: db-lib refuses a new command while
  // results are pending.
  EXPECT_EQ(Column(*Select(*source, L"SELECT 5 AS five"), L"five"), std::vector<std::wstring>{L"5"});
  // A set with columns but no rows still counts as the first result and keeps its column.
  smart_ptr<I_DataSourceCursor> empty = Select(*source, L"SELECT n FROM empty");
  EXPECT_EQ(empty->get_ColumnCount(), 1u);
  EXPECT_EQ(empty->get_RecordCount(), 0u);
  // With no result set at all the cursor is still not null, only without columns, so callers need
  // not tell the two apart before using it.
  smart_ptr<I_DataSourceCursor> none = Select(*source, L"SET DATEFORMAT ymd");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->get_ColumnCount(), 0u);
}

TEST_F(MSSQL, BindValuesArePastedAsSqlServerLiterals) {
  // The answer is tied to this exact text, so a literal written differently would not find it.
  server.Answer("SELECT N'O''Brien 😀', 0x4142, NULL, 7", TdsRows({{"v", TdsType::kInt}}, {{"1"}}));
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<BindValues> binds(new BindValues);
  smart_ptr<fbl::I_Value> text(new fbl::Value_string);
  text->put_String(fbl::String(L"O'Brien 😀"));
  binds->AddItem(text);
  binds->AddItem(smart_ptr<fbl::I_Value>(new fbl::Value_binary("AB", 2)));
  // A text value that was never set is null and must become the word NULL, not an empty string.
  binds->AddItem(smart_ptr<fbl::I_Value>(new fbl::Value_string));
  smart_ptr<fbl::I_Value> number = fbl::CreateValueLong();
  number->put_Long(7);
  binds->AddItem(number);
  EXPECT_TRUE(Select(*source, L"SELECT $1, $2, $3, $4", binds));
  // The apostrophe is doubled, N marks the text as Unicode so the emoji survives, and the bytes of
  // "AB" become hex 41 42 without quotes.
  EXPECT_EQ(server.Queries().back(), "SELECT N'O''Brien 😀', 0x4142, NULL, 7");
}

// A DECIMAL or MONEY cell keeps its digits as a number, so it goes back into SQL (a link's
// value, $E's record) bare: quoted, SQL Server converts N'-12.34' to int for "* 2" and fails.
TEST_F(MSSQL, DecimalsAndMoneyGoBackIntoSqlAsNumbers) {
  // Thirty digits in the first value and nineteen in the second are more than a double can hold,
  // so a conversion on the way would show in the query sent back.
  server.Answer("SELECT * FROM amounts",
                TdsRows({{"dec", TdsType::kDecimal, 0, 38, 10}, {"money", TdsType::kMoney}},
                        {{"12345678901234567890.1234567891", "-922337203685477.5807"}}));
  server.Answer("SELECT 12345678901234567890.1234567891 * 2, -922337203685477.5807 * 2",
                TdsRows({{"v", TdsType::kInt}}, {{"1"}}));
  smart_ptr<I_DataSource> source = Open();
  smart_ptr<I_DataSourceCursor> cursor = Select(*source, L"SELECT * FROM amounts");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  smart_ptr<BindValues> binds(new BindValues);
  for (uint32_t c = 0; c < 2; ++c) {
    const smart_ptr<const fbl::I_Value> value = cursor->get_ColumnValue(c);
    EXPECT_EQ(value->get_Type(), fbl::kTypeNumeric);
    // AddItem takes a non-const value while the cursor hands out a const one. The cast leaves the
    // cursor's object itself in the list, so the type it was read with is what decides how it is
    // written.
    binds->AddItem(smart_ptr<fbl::I_Value>(const_cast<fbl::I_Value*>(value.get())));
  }
  EXPECT_TRUE(Select(*source, L"SELECT $1 * 2, $2 * 2", binds));
  EXPECT_EQ(server.Queries().back(), "SELECT 12345678901234567890.1234567891 * 2, -922337203685477.5807 * 2");
}

TEST_F(MSSQL, AServerErrorIsLoggedThenRaisedWithItsText) {
  TdsAnswer failure = TdsFailure(102, "Incorrect syntax near 'FROM'.");
  // TdsFailure sets number and text; the line is added so that it can be seen in the message.
  failure.errorLine = 3;
  server.Answer("SELECT FROM", failure);
  server.Answer("SELECT 5 AS five", TdsRows({{"five", TdsType::kInt}}, {{"5"}}));
  smart_ptr<I_DataSource> source = Open();
  const auto [message, log] = LoggedQueryError(*source, L"SELECT FROM");
  EXPECT_EQ(message, L"[FreeTDS][MSSQL Server] , Server zrtds, Line 3\nIncorrect syntax near 'FROM'.");
  // The logged text and the raised text are the same string, with the statement before them.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"SELECT FROM", message}));
  // The failed query must leave the connection usable for the next one.
  EXPECT_EQ(Column(*Select(*source, L"SELECT 5 AS five"), L"five"), std::vector<std::wstring>{L"5"});
}

// The handlers stay for every live source, and one connection's error never becomes the next's.
TEST_F(MSSQL, SourcesKeepTheirOwnErrors) {
  server.Answer("SELECT FROM", TdsFailure(102, "Incorrect syntax near 'FROM'."));
  smart_ptr<I_DataSource> first = Open();
  smart_ptr<I_DataSource> second = Open();
  // The first source goes while the second is open. If its end removed db-lib's handlers, the next
  // error would arrive without its text.
  first.reset();
  EXPECT_NE(QueryError(*second, L"SELECT FROM").find(L"Incorrect syntax"), std::wstring::npos);
  EXPECT_NE(OpenError(L"wrong").find(L"Login failed"), std::wstring::npos);
  // A port picked as free, so the connection is refused before any login.
  const int refused = FreeLoopbackPort();
  // Compared whole, not searched: text left over from the failed login just before would make it
  // longer.
  EXPECT_EQ(OpenError(L"pw", refused), L"[FreeTDS] Unable to connect: 127.0.0.1 :: zreport");
  EXPECT_TRUE(Open());
}

// The test server offers no encryption, so a source that requires it is refused.
TEST_F(MSSQL, RequiredEncryptionRefusesAServerWithout) {
  // The -1 keeps the test server's port, since the encryption flag comes after it.
  const std::wstring message = OpenError(L"pw", -1, true);
  EXPECT_NE(message.find(L"[FreeTDS] Unable to connect: 127.0.0.1 :: zreport"), std::wstring::npos) << LT::ToUtf8String(message);
  EXPECT_NE(message.find(L"encrypted connection is required"), std::wstring::npos);
  // Required encryption is announced as 1, where the ordinary open sends 0.
  EXPECT_EQ(server.LastLogin().encryption, 0x01);
  EXPECT_TRUE(server.LastLogin().user.empty()) << "no login, no password on the wire";
}

TEST(MSSQLTexts, InterfacesTextAndHandlerMessages) {
  // Without a port or an instance name the default 1433 is written out.
  EXPECT_EQ(MSSQLInterfacesText(L"db.example", L"", L"sales", 60, false),
            "\n# The connection options used by ZReport to connect to the SQL SERVER\n[ZReport_Connection]"
            "\n\thost = db.example\n\tport = 1433\n\tdatabase = sales\n\tconnect timeout = 60\n\ttds version = 7.4\n"
            "\n\tuse ntlmv2 = yes\n\tencryption = request\n\tuse utf-16 = yes\n\tclient charset = UTF-8\n");
  // An instance name after the backslash wins over the port: 1500 is given, yet no port line
  // appears. An empty database leaves its line out as well.
  const std::string instance = MSSQLInterfacesText(L"srv\\inst", L"1500", L"", 5, true);
  EXPECT_NE(instance.find("\n\thost = srv\n\tinstance = inst\n\tconnect timeout = 5\n"), std::string::npos) << instance;
  EXPECT_EQ(instance.find("\tport"), std::string::npos);
  EXPECT_EQ(instance.find("\tdatabase"), std::string::npos);
  EXPECT_NE(instance.find("encryption = require\n"), std::string::npos);
  // The text is made of lines, so a line break inside a value would add a setting of its own, here
  // a second port. Such a value is refused with an error, and a lone carriage return in the
  // database name is too.
  EXPECT_THROW(MSSQLInterfacesText(L"host\n\tport = 1", L"", L"", 5, false), fbl::xReportError);
  EXPECT_THROW(MSSQLInterfacesText(L"host", L"", L"db\r", 5, false), fbl::xReportError);

  // -1 means that no operating system error belongs to it, so there is only one line; the next
  // case has error 104 and gets a second one.
  EXPECT_EQ(DbLibErrorText(2, 20047, -1, "dbcolname column out of range", nullptr),
            L"DB-Library error: dbcolname column out of range\n");
  EXPECT_EQ(DbLibErrorText(9, 20004, 104, "Read from the server failed", "Connection reset by peer"),
            L"DB-Library error: Read from the server failed\nOperating-system error: Connection reset by peer\n");
  // The same error number gave a text at severity 2, so here it is the severity that leaves the
  // message empty. In the next line it is the number 20009, since severity 9 passed above.
  EXPECT_EQ(DbLibErrorText(10, 20047, -1, "fatal", nullptr), L"");
  EXPECT_EQ(DbLibErrorText(9, 20009, -1, "unavailable", nullptr), L"");
  // Severity 10 is only information from the server and gives no text; 11 is the lowest shown here
  // to count as an error.
  EXPECT_EQ(DbLibServerText(10, "Changed database context", "srv", "", 1), L"");
  EXPECT_EQ(DbLibServerText(16, "Bad", "srv", "proc", 7), L"[FreeTDS][MSSQL Server] , Server srv, Procedure proc, Line 7\nBad");
  EXPECT_EQ(DbLibServerText(11, "Bad", "", nullptr, 0), L"[FreeTDS][MSSQL Server] \nBad");
}

}  // namespace
}  // namespace zrtest
