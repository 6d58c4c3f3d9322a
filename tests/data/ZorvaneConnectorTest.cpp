/*
 * Checks the Zorvane data source in its three forms: opened from a file path, built on a database
 * object the caller owns, and connected by host and port. The tests follow a query from the bind
 * values through the data source to the cursor, then read records, columns and bytes back.
 * Ownership is part of what is checked: who holds references to the caller's database, and who
 * closes it. The server tests share a mapping of the local address to a folder, whose callback
 * counts openings and records how deeply the engine lock is held at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ZorvaneConnector.h"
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

constexpr uint16_t kPort = 15432;

// The place in the list decides the bind's number: Binds({3, 2}) makes :1 equal 3 and :2 equal 2.
smart_ptr<BindValues> Binds(std::initializer_list<int32_t> numbers) {
  smart_ptr<BindValues> binds(new BindValues);
  for (int32_t n : numbers) {
    auto value = fbl::CreateValueLong();
    value->put_Long(n);
    binds->AddItem(value);
  }
  return binds;
}

// The cursor test reads these three options back, so a change here has to be matched there.
smart_ptr<I_DataSourceCursor> Select(I_DataSource& source, const std::wstring& query,
                                     smart_ptr<BindValues> binds = nullptr) {
  return source.SqlSelect(query, kLocationClient, kLockReadWrite, kRandomAccess, std::move(binds));
}

class ZorvaneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record 2 has NULL bytes and record 3 a zero-length blob, so only record 1 has bytes to read.
    zrtest::RunSql(file, "CREATE TABLE item (id INT, name TEXT, price DOUBLE, pic BLOB);"
                         "INSERT INTO item VALUES (1, 'pen', 1.5, x'010203'), (2, 'ink', 4.25, NULL),"
                         " (3, 'pad', 2.0, x'');");
    source = Create_DataSource_Zorvane(file.wstring());
  }

  zrtest::TempDir dir;
  std::filesystem::path file = dir.file("shop.db");
  // Last member, hence destroyed first: the data source lets go of the file before the temporary
  // folder is destroyed.
  smart_ptr<I_DataSource> source;
};

TEST_F(ZorvaneFile, ConnectorBasics) {
  EXPECT_EQ(source->get_RefsCount(), 1u);
  EXPECT_EQ(source->QueryInterface(kIID_DataSource), source.get());
  // Asking for an interface the object does not have yields null, not an error.
  EXPECT_EQ(source->QueryInterface(kIID_DataSourceCursor), nullptr);
  EXPECT_EQ(source->GetBindName(0), L":1");
  // Index 9 gives a two-digit number, which shows that the name is built from the whole number and
  // not from one digit.
  EXPECT_EQ(source->GetBindName(9), L":10");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_TRUE(source->get_ExpressionEngineZorvane());
  EXPECT_EQ(source->get_DatabaseName(), L"shop.db");
  // Both objects are alive during the comparison, so this shows that a second call for the same
  // file builds a new data source.
  EXPECT_NE(Create_DataSource_Zorvane(file.wstring()).get(), source.get());
}

TEST_F(ZorvaneFile, CursorReadsLiveFromTheEngine) {
  // With :2 as 2 and :1 as 3 the range holds records 2 and 3. If the binds went in by order of
  // appearance, the condition would become id >= 3 AND id <= 2 and match nothing.
  auto cursor = Select(*source, L"SELECT id, name, price, pic FROM item WHERE id >= :2 AND id <= :1 ORDER BY id",
                       Binds({3, 2}));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->QueryInterface(kIID_DataSourceCursor), cursor.get());
  EXPECT_EQ(cursor->get_DataSource().get(), source.get());
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  EXPECT_EQ(cursor->get_ColumnCount(), 4u);
  // Column names are found without regard to case, and an unknown name gives -1.
  EXPECT_EQ(cursor->get_ColumnIndex(L"PRICE"), 2);
  EXPECT_EQ(cursor->get_ColumnIndex(L"none"), -1);
  EXPECT_EQ(cursor->get_ColumnName(1), L"name");
  // Index 4 is the first one past the four columns. Name and type answer it with an empty text and
  // 0 and do not raise.
  EXPECT_EQ(cursor->get_ColumnName(4), L"");
  EXPECT_EQ(cursor->get_ColumnType(0), fbl::kTypeLong);
  EXPECT_EQ(cursor->get_ColumnType(3), fbl::kTypeBLOB);
  EXPECT_EQ(cursor->get_ColumnType(4), 0u);
  // The options come back as asked.
  EXPECT_EQ(cursor->get_CursorLocation(), kLocationClient);
  EXPECT_EQ(cursor->get_CursorLockType(), kLockReadWrite);
  EXPECT_EQ(cursor->get_CursorDirection(), kRandomAccess);

  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueString(1), L"ink");
  EXPECT_EQ(cursor->get_ColumnValueDouble(2), 4.25);
  EXPECT_EQ(cursor->get_ColumnDataSize(3), 0u);  // NULL bytes
  ASSERT_TRUE(cursor->NextRecord());
  // Positions count from 1, so the second of the two records is position 2.
  EXPECT_EQ(cursor->get_Position(), 2u);
  EXPECT_EQ(cursor->get_ColumnValueString(1), L"pad");
  EXPECT_FALSE(cursor->NextRecord());

  // Moves back after the failed step past the end. Position 1 is the first record of the result,
  // whose id is 2.
  cursor->put_Position(1);
  EXPECT_EQ(cursor->get_ColumnValue(0)->get_Long(), 2);
  auto beyond = cursor->get_ColumnValue(9);
  ASSERT_TRUE(beyond);  // an empty text, not a null
  EXPECT_EQ(beyond->get_Type(), fbl::kTypeString);
  EXPECT_EQ(cursor->get_Query(), L"SELECT id, name, price, pic FROM item WHERE id >= :2 AND id <= :1 ORDER BY id");
}

TEST_F(ZorvaneFile, BytesOfAByteColumn) {
  auto cursor = Select(*source, L"SELECT pic, name FROM item ORDER BY id");
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnDataSize(0), 3u);
  char bytes[8] = {};
  // The buffer size caps the first read at two of the three bytes. The second read returns all
  // three, so each read starts at the beginning and no offset is kept between calls.
  EXPECT_EQ(cursor->ReadColumnData(0, bytes, 2), 2u);
  EXPECT_EQ(cursor->ReadColumnData(0, bytes, 8), 3u);
  EXPECT_EQ(bytes[2], '\x03');
  EXPECT_EQ(cursor->get_ColumnDataSize(1), 0u);  // a text column has no bytes
  EXPECT_EQ(cursor->ReadColumnData(1, bytes, 8), 0u);
  EXPECT_EQ(cursor->ReadColumnData(7, bytes, 8), 0u);
}

TEST_F(ZorvaneFile, NamesThatDifferOnlyInCaseFindTheLaterColumn) {
  // Both columns are called id once case is ignored. The later one wins, so the answer is index 1
  // and not 0.
  auto cursor = Select(*source, L"SELECT id, name AS ID FROM item");
  EXPECT_EQ(cursor->get_ColumnIndex(L"id"), 1);
}

TEST_F(ZorvaneFile, AFailingQueryIsLoggedAndRaisedAgain) {
  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  std::vector<std::string> kernelLog;
  // Collects only the titles. The sink refers to a local vector and is therefore taken out again
  // right after the failing query.
  fbl::SetKernelLogSink([&](const std::string& title, const fbl::String&) { kernelLog.push_back(title); });
  try {
    Select(*source, L"SELECT missing\nFROM item WHERE id = :1", Binds({7}));
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_EQ(e.get_ErrorCode(), 1u);
  }
  fbl::SetKernelLogSink(nullptr);
  // The line break of the query appears in the report as the character 1f. The literal is split
  // after it because a hex escape takes in every hex digit that follows, and the F of FROM is one.
  const std::vector<std::wstring> expected = {L"SELECT missing\x1f" L"FROM item WHERE id = :1", L"Binds: ( 7 )",
                                              L"Kernel error: 0x1. no such column: missing"};
  EXPECT_EQ(report.texts(), expected);
  EXPECT_EQ(kernelLog, (std::vector<std::string>{"For query", "Kernel error"}));

  // Without a parent report the error still reaches the caller, but nothing is added to the three
  // texts already recorded.
  source->SetParentReport(nullptr);
  EXPECT_THROW(Select(*source, L"SELECT FROM"), fbl::xException);
  EXPECT_EQ(report.texts().size(), 3u);
}

TEST(ZorvaneConnector, AMissingFileRaisesWithItsPath) {
  zrtest::TempDir dir;
  const std::wstring path = dir.file("none.db").wstring();
  try {
    Create_DataSource_Zorvane(path);
    FAIL() << "no error";
  } catch (const fbl::xOSFileError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 365826u);
    EXPECT_EQ(e.get_ErrorString().wstr(), path);
  }
}

// An engine cursor whose second field number has no field.
class GappedCursor final : public fbl::Unknown_imp<I_Cursor> {
 public:
  explicit GappedCursor(smart_ptr<I_Cursor> inner) : mInner(std::move(inner)) {}
  void* QueryInterface(uint32_t) const override { return nullptr; }
  // Still reports the full count, so a caller that loops up to it meets the null at number 2.
  uint16_t get_FieldCount() const override { return mInner->get_FieldCount(); }
  // Field numbers count from 1 here: of id, name and price, number 2 is name.
  smart_ptr<fbl::I_Field> get_Field(uint16_t n) const override { return n == 2 ? nullptr : mInner->get_Field(n); }
  uint32_t get_RecordCount() const override { return mInner->get_RecordCount(); }
  bool FirstRecord() override { return mInner->FirstRecord(); }
  bool NextRecord() override { return mInner->NextRecord(); }
  uint32_t get_Position() const override { return mInner->get_Position(); }
  bool put_Position(uint32_t p) override { return mInner->put_Position(p); }
  fbl::String get_Query() const override { return mInner->get_Query(); }

 private:
  smart_ptr<I_Cursor> mInner;
};

TEST_F(ZorvaneFile, AMissingFieldMovesLaterColumnsDown) {
  // Opens the file a second time through the engine itself, because the cursor under test has to
  // be built by hand around a prepared engine cursor.
  auto database = CreateLocalSQLDatabase(kStorageDisk, false);
  database->get_Database()->put_Location(fbl::CreateDiskLocation(file.c_str()));
  database->get_Database()->Open();
  smart_ptr<I_Cursor> engine(new GappedCursor(
      database->SqlSelect(L"SELECT id, name, price FROM item", kLocationClient, kLockReadOnly, kRandomAccess, nullptr)));
  smart_ptr<I_DataSourceCursor> cursor(
      new ZCON_DataSource_ZorvaneCursor(source, engine, kRandomAccess, kLocationClient, kLockReadOnly));
  // Three fields are announced and one is missing, so two columns remain: id stays at 0 and price
  // moves from 2 to 1.
  EXPECT_EQ(cursor->get_ColumnCount(), 2u);
  EXPECT_EQ(cursor->get_ColumnIndex(L"price"), 1);
  EXPECT_EQ(cursor->get_ColumnIndex(L"name"), -1);
  ASSERT_TRUE(cursor->FirstRecord());
  // Column 1 has to read the engine's field 3. Reading by column index alone would hit the gap.
  EXPECT_EQ(cursor->get_ColumnValueDouble(1), 1.5);
}

TEST_F(ZorvaneFile, AnOpenDatabaseOfTheCallerStaysOpen) {
  auto database = CreateLocalSQLDatabase(kStorageDisk, false);
  EXPECT_THROW(Create_DataSource_Zorvane(database), fbl::xException);  // no location: cannot open
  database->get_Database()->put_Location(fbl::CreateDiskLocation(file.c_str()));
  database->get_Database()->Open();
  // Taken as a baseline before the data source exists. The block below ends the life of both the
  // data source and its cursor before the count is compared again.
  const uint32_t refs = database->get_RefsCount();
  {
    auto shared = Create_DataSource_Zorvane(database);
    EXPECT_EQ(database->get_RefsCount(), refs + 1);
    auto cursor = Select(*shared, L"SELECT count(*) FROM item");
    ASSERT_TRUE(cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnValueString(0), L"3");
  }
  EXPECT_EQ(database->get_RefsCount(), refs);
  EXPECT_TRUE(database->get_Database()->get_IsOpen());

  // A closed one is opened, and closed again with the data source.
  database->get_Database()->Close();
  // The result is not kept, so the data source is gone at the end of this statement, before the
  // next line looks at the database.
  Create_DataSource_Zorvane(database);
  EXPECT_FALSE(database->get_Database()->get_IsOpen());

  try {
    // A null database is refused with a report error of its own, not with a failure to open.
    Create_DataSource_Zorvane(smart_ptr<I_SqlDatabase>());
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_EQ(e.get_ErrorString().wstr(), L"Invalid input database");
  }
}

// A folder of SQLite files standing in for the server at localhost:kPort.
class ZorvaneServer : public ::testing::Test {
 protected:
  void SetUp() override {
    zrtest::RunSql(dir.file("sales"), "CREATE TABLE t (a INT); INSERT INTO t VALUES (5);");
    Serve(false);
  }
  void TearDown() override { fbl::zclient::UnmapLocalServer(L"localhost", kPort); }

  // Can be called again for the same address: the SSL test does so to replace the mapping made in
  // SetUp. The callback writes to this fixture, so the mapping must be removed before the fixture
  // is destroyed.
  void Serve(bool requireSSL) {
    fbl::zclient::MapLocalServer(L"localhost", kPort, {dir.path().string(), requireSSL, [this] {
                                                         ++opened;
                                                         lockDepth = fbl::GetGlobalEngineLock().get_NestingLevel();
                                                       }});
  }

  smart_ptr<I_DataSource> Connect(const wchar_t* database, const char* options = nullptr, bool ssl = false,
                                  const wchar_t* host = L"localhost") {
    return Create_DataSource_Zorvane(host, L"user", L"password", database, kPort, 5, options, ssl);
  }

  zrtest::TempDir dir;
  int opened = 0;
  uint32_t lockDepth = 0;
};

TEST_F(ZorvaneServer, OpensTheServersDatabaseUnderTheEngineLock) {
  // The cast gives both list elements the same type, which the loop needs in order to deduce the
  // list.
  for (const char* options : {static_cast<const char*>(nullptr), "compression=off"}) {
    auto source = Connect(L"sales", options);  // without options the client check must pass
    EXPECT_EQ(source->get_DatabaseName(), L"sales");
    auto cursor = Select(*source, L"SELECT a FROM t");
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnValueString(0), L"5");
  }
  // One opening for each of the two connections; the selects run on the connection already made.
  EXPECT_EQ(opened, 2);
  // The lock was held while the database was being opened, and the next check shows that it has
  // been released since.
  EXPECT_GE(lockDepth, 1u);
  EXPECT_EQ(fbl::GetGlobalEngineLock().get_NestingLevel(), 0u);
}

TEST_F(ZorvaneServer, SslIsAskedForWhenWanted) {
  // Maps the address anew so that it demands SSL. The same connection is then refused without it
  // and accepted with it.
  Serve(true);
  EXPECT_THROW(Connect(L"sales"), fbl::xConnectionError);
  EXPECT_TRUE(Connect(L"sales", nullptr, true));
}

TEST_F(ZorvaneServer, FailuresOfTheServerForm) {
  try {
    Connect(L"");
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533764u);  // before any connection is tried
    EXPECT_EQ(e.get_ErrorString().wstr(), L"The connection names no database: add dbname=NAME");
  }
  try {
    Connect(L"sales", nullptr, false, L"db.example");
    FAIL() << "no error";
  } catch (const fbl::xConnectionError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533773u);
    EXPECT_NE(e.get_ErrorString().wstr().find(L"Cannot connect to the server at db.example:15432"), std::wstring::npos);
  }
  try {
    // An empty host raises here too, with the same code as the unreachable one but only a general
    // text.
    Connect(L"sales", nullptr, false, L"");
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533773u);  // no connection at all
    EXPECT_EQ(e.get_ErrorString().wstr(), L"Unknown error");
  }
  // SQLite can create a missing file when it opens one, so the next line also checks that no file
  // appeared in the folder.
  EXPECT_THROW(Connect(L"nothing-here"), fbl::xException);
  EXPECT_FALSE(std::filesystem::exists(dir.file("nothing-here")));
  // Only the last attempt got as far as the mapped server; the three before it failed earlier.
  EXPECT_EQ(opened, 1);
}

}  // namespace
