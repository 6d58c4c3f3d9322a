/*
 * Opens client connections to a server that is in truth a folder of SQLite files, mapped to a host
 * and port. A connection is created closed; it must pass the client check, or have been given
 * options, before Open succeeds, and databases can be opened only through an open connection. The
 * fixture maps the folder before each test and unmaps it afterwards, since the mapping lives
 * outside the fixture object.
 */
#include <gtest/gtest.h>

#include "platform/client/Connection.h"
#include "platform/client/LocalServer.h"
#include "platform/shared/Exceptions.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using fbl::smart_ptr;
namespace zclient = fbl::zclient;

constexpr uint16_t kPort = 15432;

// Null options mean that none are given and the client check is required; an empty string counts
// as given and skips the check.
smart_ptr<fbl::I_Connection> Connect(const wchar_t* host, uint16_t port, const char* options = nullptr) {
  zclient::ZorvaneInitC(0xA00000);
  return zclient::CreateConnection(host, L"user", L"secret", "UTF-16", port, 5, options);
}

// The answer is computed from the number that StartClientCheck provides, so the order of the two
// calls matters.
void PassClientCheck(fbl::I_Connection& connection) {
  connection.StartClientCheck();
  connection.PutClientCheckAnswer(zclient::ClientCheckAnswer(connection.get_ClientCheckNumber()).c_str());
}

// Returns the message of a refused Open, or an empty string when it succeeds, so that a search for
// the expected text fails then. Exceptions of other types pass through to the test.
std::wstring OpenError(fbl::I_Connection& connection) {
  try {
    connection.Open();
  } catch (const fbl::xConnectionError& e) {
    EXPECT_EQ(e.get_ErrorCode(), zclient::kConnectionErrorCode);
    return e.get_ErrorString().wstr();
  }
  return L"";
}

// A folder of SQLite files standing in for the server at localhost:kPort.
class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zrtest::RunSql(dir.file("sales"), "CREATE TABLE t (a); INSERT INTO t VALUES (5);");
    // Mapped as LocalHost and reached as localhost: the case of the host name does not matter. The
    // callback holds this, so the mapping must be gone before the fixture is.
    zclient::MapLocalServer(L"LocalHost", kPort, {dir.path().string(), false, [this] { ++opened; }});
  }
  void TearDown() override { zclient::UnmapLocalServer(L"localhost", kPort); }

  zrtest::TempDir dir;
  int opened = 0;
};

TEST(Connection, NoConnectionWithoutAnAddressAndNoServerIsReachable) {
  EXPECT_FALSE(Connect(L"", kPort));
  EXPECT_FALSE(Connect(L"db.example", 0));
  auto connection = Connect(L"db.example", 15999);
  ASSERT_TRUE(connection);
  EXPECT_FALSE(connection->get_IsOpen());
  PassClientCheck(*connection);
  const std::wstring error = OpenError(*connection);
  EXPECT_NE(error.find(L"Cannot connect to the server at db.example:15999"), std::wstring::npos) << error;
  EXPECT_NE(error.find(L"no server of the product family is reachable"), std::wstring::npos) << error;
  EXPECT_FALSE(connection->get_IsOpen());
}

TEST(Connection, TheClientCheckAnswerDependsOnTheNumber) {
  EXPECT_EQ(zclient::ClientCheckAnswer(1), zclient::ClientCheckAnswer(1));
  EXPECT_NE(zclient::ClientCheckAnswer(1), zclient::ClientCheckAnswer(2));
  const std::string answer = zclient::ClientCheckAnswer(0xFFFFFFFFFFFFFFFFull);
  // Even the largest 64-bit number gives an answer that fits in 32 bits, written as decimal
  // digits.
  EXPECT_LE(std::stoull(answer), 0xFFFFFFFFull);
}

TEST_F(LocalServerTest, OpensOnlyAfterTheClientCheckUnlessOptionsAreGiven) {
  auto unchecked = Connect(L"localhost", kPort);
  EXPECT_NE(OpenError(*unchecked).find(L"client check failed"), std::wstring::npos);

  auto wrong = Connect(L"localhost", kPort);
  wrong->StartClientCheck();
  wrong->PutClientCheckAnswer("12345");
  EXPECT_NE(OpenError(*wrong).find(L"client check failed"), std::wstring::npos);
  // The callback runs for successful opens: neither the skipped check nor the wrong answer has
  // counted.
  EXPECT_EQ(opened, 0);

  auto checked = Connect(L"localhost", kPort);
  PassClientCheck(*checked);
  checked->Open();
  EXPECT_TRUE(checked->get_IsOpen());
  EXPECT_EQ(opened, 1);
  checked->Close(true);
  EXPECT_FALSE(checked->get_IsOpen());

  auto withOptions = Connect(L"localhost", kPort, "");
  withOptions->Open();
  EXPECT_TRUE(withOptions->get_IsOpen());
}

TEST_F(LocalServerTest, AServerThatWantsSslRefusesPlainConnections) {
  // Takes the place of the mapping made in SetUp for the same host and port, now with SSL required
  // and without a callback.
  zclient::MapLocalServer(L"localhost", kPort, {dir.path().string(), true, nullptr});
  auto plain = Connect(L"localhost", kPort, "");
  EXPECT_NE(OpenError(*plain).find(L"SSL"), std::wstring::npos);
  auto secure = Connect(L"localhost", kPort, "");
  secure->UseSSL();
  secure->Open();
  EXPECT_TRUE(secure->get_IsOpen());
}

TEST_F(LocalServerTest, DatabasesAreFilesOfTheServerFolderReachedThroughAnOpenConnection) {
  auto connection = Connect(L"localhost", kPort, "");
  // The database object may be made while the connection is still closed. Its Open throws until
  // the connection is open, after which the same object works.
  auto db = zclient::CreateSqlDatabase(connection);
  ASSERT_TRUE(db);
  db->get_Database()->put_Location(smart_ptr<fbl::I_Location>(new fbl::Location(L"sales")));
  EXPECT_THROW(db->get_Database()->Open(), fbl::xConnectionError);  // not connected yet
  connection->Open();
  db->get_Database()->Open();
  EXPECT_EQ(db->get_Database()->get_Name().wstr(), L"sales");
  auto cursor = db->SqlSelect(L"SELECT a FROM t", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                              fbl::zsql::kRandomAccess, nullptr);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // Fields of this cursor count from 1, while get_Value of the statement's rows below counts from
  // 0; both read column a.
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_LLong(), 5);

  auto lite = zclient::CreateSqliteDatabase(connection, fbl::CreateDiskLocation("sales"), 10, 50);
  ASSERT_TRUE(lite);
  lite->Open();
  auto statement = lite->PrepareStatement(L"SELECT a FROM t");
  auto rows = statement->ExecuteForCursor(fbl::zsql::kLocationClient);
  ASSERT_TRUE(rows->Step());
  EXPECT_EQ(rows->get_Value(0)->get_LLong(), 5);

  // A name has to denote a file inside the server's folder: going up, the folder's parent and an
  // empty name are refused.
  for (const char* bad : {"../sales", "", ".."}) {
    auto other = zclient::CreateSqliteDatabase(connection, fbl::CreateDiskLocation(bad), 10, 50);
    EXPECT_THROW(other->Open(), fbl::xConnectionError) << bad;
  }
  auto missing = zclient::CreateSqliteDatabase(connection, fbl::CreateDiskLocation("none"), 10, 50);
  EXPECT_THROW(missing->Open(), fbl::xException);
  // SQLite by default creates a database file that is missing; a failed open must not leave an
  // empty one behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

}  // namespace
