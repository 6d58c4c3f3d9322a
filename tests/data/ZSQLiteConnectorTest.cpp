/*
 * Drives the SQLite data source through its public interface and checks what comes back against
 * databases built by SQL in a temporary folder. One fixture opens a file by its path, the other
 * reaches one by host and port through a mapping from the local address to a folder. Queries pass
 * through one helper that fixes the cursor options, so a test varies only the text and the binds.
 * Failures are checked twice over: by the exception that reaches the caller and by the texts left
 * in the parent report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ZSQLiteConnector.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/client/LocalServer.h"
#include "platform/kernel/KernelLog.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "support/RecordingReport.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

constexpr uint16_t kPort = 15532;

// Binds left out travel as a null pointer, which is how the queries without placeholders run.
smart_ptr<I_DataSourceCursor> Select(I_DataSource& source, const std::wstring& query,
                                     smart_ptr<BindValues> binds = nullptr) {
  return source.SqlSelect(query, kLocationClient, kLockReadWrite, kRandomAccess, std::move(binds));
}

// Asks for the size first, then shrinks the string to the count the read reports, so a short read
// shows up as a shorter string and not as trailing zero bytes.
std::string Bytes(I_DataSourceCursor& cursor, uint32_t column) {
  std::string bytes(cursor.get_ColumnDataSize(column), '\0');
  bytes.resize(cursor.ReadColumnData(column, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

class ZSQLiteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four rows cover the cases for bytes: two filled values, a NULL between them, and a
    // zero-length blob at the end, which also has a NULL name.
    zrtest::RunSql(file, "CREATE TABLE item (id INTEGER, name VARCHAR(20), pic BLOB);"
                         "INSERT INTO item VALUES (1, 'pen', x'0102'), (2, 'ink', NULL), (3, 'pad', x'0304'),"
                         " (4, NULL, x'');");
    source = Create_DataSource_zSQLite_local(file.wstring());
  }

  zrtest::TempDir dir;
  // Declared after dir because its initializer uses it, and before source so that source is
  // released first when the fixture is destroyed.
  std::filesystem::path file = dir.file("shop.sqlite");
  smart_ptr<I_DataSource> source;
};

TEST_F(ZSQLiteFile, ConnectorBasics) {
  EXPECT_EQ(source->get_RefsCount(), 1u);
  EXPECT_EQ(source->QueryInterface(kIID_DataSource), source.get());
  // The index counts from 0 while the placeholder counts from 1.
  EXPECT_EQ(source->GetBindName(0), L"?1");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_FALSE(source->get_ExpressionEngineZorvane());
  EXPECT_EQ(source->get_DatabaseName(), L"shop.sqlite");
}

TEST_F(ZSQLiteFile, EveryDeclaredTypeGetsItsCode) {
  zrtest::RunSql(file,
                 "CREATE TABLE types (a INTEGER, b BIGINT, c VARCHAR(20), d CLOB, e BLOB, f, g DOUBLE PRECISION,"
                 " h FLOAT, i DECIMAL(10,2), j BOOLEAN, k DATE, l DATETIME, m TIMESTAMP, n MONEY, o POINT,"
                 " p numeric, q Real, r TEXT, s double, t Integer)");
  // One code per column, in the order a to t. POINT expects the 8 of the integer columns, since
  // its name contains INT, and Real and double expect the same 13 as DOUBLE PRECISION, so upper or
  // lower case makes no difference. Column f has no declared type and shares the 23 of BLOB.
  const uint32_t expected[] = {8, 8, 24, 24, 23, 23, 13, 13, 24, 2, 16, 18, 24, 24, 8, 24, 13, 24, 13, 8};
  // The sum adds one column behind the twenty of the table, which is why the count below is the
  // array size plus one.
  auto cursor = Select(*source, L"SELECT *, 1 + 1 FROM types");
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_ColumnCount(), std::size(expected) + 1);
  for (uint32_t c = 0; c < std::size(expected); ++c) {
    EXPECT_EQ(cursor->get_ColumnType(c), expected[c]) << "column " << cursor->get_ColumnName(c);
  }
  EXPECT_EQ(cursor->get_ColumnType(std::size(expected)), 23u);  // a computed column declares nothing
  EXPECT_EQ(cursor->get_RecordCount(), 0u);  // an empty result still has its columns
  EXPECT_FALSE(cursor->FirstRecord());
}

TEST_F(ZSQLiteFile, ByteValuesKeepTheirBytesBehindAnEmptyText) {
  // The binds are numbered by the order they are added: ?1 is 3 and ?2 is 1. The two conditions
  // are joined by OR, so records 1 and 3 both match, and ORDER BY puts 1 first.
  auto cursor = Select(*source, L"SELECT name, pic FROM item WHERE id = ?2 OR id = ?1 ORDER BY id", [] {
    smart_ptr<BindValues> binds(new BindValues);
    for (int32_t id : {3, 1}) {
      auto value = fbl::CreateValueLong();
      value->put_Long(id);
      binds->AddItem(value);
    }
    return binds;
  }());
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueString(0), L"pen");
  EXPECT_EQ(cursor->get_ColumnDataSize(0), 0u);  // a text column has no bytes
  // A byte column answers the value call with a text that is not NULL; its content is available
  // only through the size and read calls.
  auto placeholder = cursor->get_ColumnValue(1);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->get_Type(), fbl::kTypeString);
  EXPECT_FALSE(placeholder->get_IsNull()) << "bytes are no NULL";
  EXPECT_EQ(Bytes(*cursor, 1), std::string("\x01\x02"));
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(Bytes(*cursor, 1), std::string("\x03\x04"));
  EXPECT_EQ(cursor->get_Query(), L"SELECT name, pic FROM item WHERE id = ?2 OR id = ?1 ORDER BY id");
}

TEST_F(ZSQLiteFile, ByteRowsStayWithTheirRecordsAroundNulls) {
  // NULL between two byte rows, and NULL before the first one.
  for (const wchar_t* query : {L"SELECT pic FROM item ORDER BY id", L"SELECT pic FROM item ORDER BY id DESC"}) {
    auto cursor = Select(*source, query);
    ASSERT_EQ(cursor->get_RecordCount(), 4u);
    std::vector<std::string> rows;
    for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) rows.push_back(Bytes(*cursor, 0));
    // NULL in record 2 and the zero-length blob in record 4 both read as an empty string.
    // Descending order visits 4, 3, 2, 1, so the filled rows move to places two and four.
    std::vector<std::string> expected = {"\x01\x02", "", "\x03\x04", ""};
    if (std::wstring(query).find(L"DESC") != std::wstring::npos) expected = {"", "\x03\x04", "", "\x01\x02"};
    EXPECT_EQ(rows, expected) << query;
  }
}

TEST_F(ZSQLiteFile, AFailingQueryIsLoggedAndRaisedAgain) {
  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  fbl::SetKernelLogSink([](const std::string&, const fbl::String&) {});
  // The error comes from the second row, after the statement has started.
  const std::wstring query = L"SELECT CASE WHEN id = 2 THEN abs(-9223372036854775807 - 1) ELSE id END FROM item";
  // The smallest 64-bit integer has no positive counterpart, so abs fails on it. It is written as
  // a subtraction because its digits alone exceed the largest integer. Record 1 takes the ELSE
  // branch and succeeds.
  try {
    Select(*source, query);
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_NE(e.get_ErrorString().wstr().find(L"integer overflow"), std::wstring::npos);
  }
  fbl::SetKernelLogSink(nullptr);
  ASSERT_EQ(report.texts().size(), 2u);  // no binds: the query and the error
  EXPECT_EQ(report.texts()[0], query);
  EXPECT_EQ(report.texts()[1], L"Kernel error: 0x1. integer overflow");
  // The statement is gone: the file takes writers again and later queries run.
  zrtest::RunSql(file, "INSERT INTO item VALUES (5, 'box', NULL)");
  EXPECT_EQ(Select(*source, L"SELECT id FROM item")->get_RecordCount(), 5u);
}

TEST(ZSQLiteConnector, AMissingFileRaisesWithItsPath) {
  zrtest::TempDir dir;
  const std::wstring path = dir.file("none.sqlite").wstring();
  try {
    Create_DataSource_zSQLite_local(path);
    FAIL() << "no error";
  } catch (const fbl::xOSFileError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 365826u);
    EXPECT_EQ(e.get_ErrorString().wstr(), path);
  }
}

class ZSQLiteServer : public ::testing::Test {
 protected:
  void SetUp() override {
    zrtest::RunSql(dir.file("sales"), "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (5);");
    // The mapping outlives this call and its callback holds this fixture's address, so TearDown
    // has to remove it before the fixture goes away. The database name is the name of a file in
    // the mapped folder.
    fbl::zclient::MapLocalServer(L"localhost", kPort, {dir.path().string(), false, [this] {
                                                         lockDepth = fbl::GetGlobalEngineLock().get_NestingLevel();
                                                       }});
  }
  void TearDown() override { fbl::zclient::UnmapLocalServer(L"localhost", kPort); }

  smart_ptr<I_DataSource> Connect(const wchar_t* host, const char* options = nullptr) {
    return Create_DataSource_zSQLite_server(host, L"user", L"password", L"sales", kPort, 5, options, false);
  }

  zrtest::TempDir dir;
  // Starts at a value no test expects, so a callback that never ran cannot pass for a lock depth
  // of 0.
  uint32_t lockDepth = 99;
};

TEST_F(ZSQLiteServer, OpensTheServersDatabaseWithoutTheEngineLock) {
  auto source = Connect(L"localhost");  // the client check passes
  EXPECT_EQ(lockDepth, 0u);
  EXPECT_EQ(source->get_DatabaseName(), L"sales");
  auto cursor = Select(*source, L"SELECT a FROM t");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueString(0), L"5");
}

// Two outcomes to keep apart: a host with no mapping raises an error naming host and port, while
// an empty host gives an object whose selects return null and whose database name is empty.
TEST_F(ZSQLiteServer, ADeadServerRaisesAndNoConnectionGivesNoCursors) {
  try {
    Connect(L"db.example");
    FAIL() << "no error";
  } catch (const fbl::xConnectionError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533773u);
    EXPECT_NE(e.get_ErrorString().wstr().find(L"db.example:15532"), std::wstring::npos);
  }
  auto unconnected = Connect(L"");  // no address: no connection is made at all
  ASSERT_TRUE(unconnected);
  EXPECT_FALSE(Select(*unconnected, L"SELECT a FROM t"));
  EXPECT_EQ(unconnected->get_DatabaseName(), L"");
}

}  // namespace
