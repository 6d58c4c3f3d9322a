/*
 * Checks when a data source made from a URL borrows the host's server connection and when it opens
 * one of its own. HostConnection plays the host and logs the lookups it gets, so the tests compare
 * the rows read as well as the exact order of the questions. The fixture makes a database "shop"
 * with two rows, installs the host for the length of a test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceURL.h"
#include "platform/client/ClientContext.h"
#include "platform/shared/Exceptions.h"
#include "support/SalesDatabase.h"
#include "tests/project/ProjectFixture.h"

namespace {

using fbl::String;

// The host's connection to the server standing at 127.0.0.1:kPort, recording what it is asked.
class HostConnection final : public fbl::I_HostServerConnection {
 public:
  HostConnection(fbl::smart_ptr<fbl::zsql::I_SqlDatabase> database, std::string folder)
      : mDatabase(std::move(database)), mFolder(std::move(folder)) {}

  bool CheckDatabase(const String&) override { return true; }
  // Logged before it is answered, so a refusal leaves a trace too. In these tests zserver arrives
  // as kind 0, and zsqlite_server as kind 2, or 3 with ssl=true. Clearing sqliteToo turns away
  // kinds 2 and up while kind 0 still matches.
  bool IsConnectedTo(const String& host, uint16_t port, int32_t kind) override {
    calls.push_back("connected " + host.getBufferA() + ":" + std::to_string(port) + " kind " + std::to_string(kind));
    return host == String(L"127.0.0.1") && port == zrtest::ProjectTest::kPort && (kind < 2 || sqliteToo);
  }
  bool HasDatabase(const String& name) override {
    calls.push_back("has " + name.getBufferA());
    return name == String(L"shop");
  }
  // Returns the same database whatever the name; the log shows which name was asked for.
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> GetSqlDatabase(const String& name) override {
    calls.push_back("get " + name.getBufferA());
    return mDatabase;
  }
  bool IsDatabaseReady(const String& name) override {
    calls.push_back("ready " + name.getBufferA());
    return ready;
  }
  // Sets ready, so a database is prepared at most once as long as callers ask IsDatabaseReady
  // first. The log also tells whether a database object came along.
  void PrepareDatabase(fbl::smart_ptr<fbl::I_Database> database, const String& name) override {
    calls.push_back("prepare " + name.getBufferA() + (database ? " with its database" : ""));
    ready = true;
  }
  String SqliteDatabasePath(const String& name) override {
    calls.push_back("path " + name.getBufferA());
    return String(LT::FromUtf8(mFolder + "/" + name.getBufferA()));
  }

  std::vector<std::string> calls;
  bool ready = false;
  bool sqliteToo = true;  // its SQLite databases are there too

 private:
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> mDatabase;
  std::string mFolder;
};

class SharedConnection : public zrtest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    zrtest::RunSql(serverDir.file("shop"), "CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);");
    // Made after the SQL above, so the table is already there when the host's database object is
    // created.
    host = std::make_unique<HostConnection>(ServerDatabase(L"shop"), serverDir.path().string());
    fbl::SetHostServerConnection(host.get());
  }
  void TearDown() override {
    // Taken back before the fixture destroys the host; otherwise the registered pointer would
    // outlive its object.
    fbl::SetHostServerConnection(nullptr);
    ProjectTest::TearDown();
  }

  static size_t Rows(fbl::zsql::I_DataSource& source) {
    return zrtest::Column(*zrtest::Select(source, L"SELECT a FROM t"), L"a").size();
  }

  std::unique_ptr<HostConnection> host;
};

TEST_F(SharedConnection, AServerProjectSharesTheHostsConnectionToTheSameServer) {
  zrtest::ProjectPtr project = Server(L"projects");
  const std::wstring url = L"zserver://host=127.0.0.1 port=15999 dbname=shop";
  auto source = fbl::zsql::CreateDataSourceFromURL(url, project.get());
  EXPECT_EQ(Rows(*source), 2u);
  // Compared after the rows are read, so calls made while querying count as well. The host is
  // asked for the server, then for the name; it hands out the database, reports it not ready, and
  // gets it back to prepare before it is fetched once more.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"connected 127.0.0.1:15999 kind 0", "has shop", "get shop",
                                                   "ready shop", "prepare shop with its database", "get shop"}));

  host->calls.clear();
  try {
    // HasDatabase knows nothing but "shop", so this name ends in a file error whose text is the
    // bare database name.
    fbl::zsql::CreateDataSourceFromURL(L"zserver://host=127.0.0.1 port=15999 dbname=none", project.get());
    ADD_FAILURE() << "made";
  } catch (const fbl::xOSFileError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 365829u);
    EXPECT_EQ(e.get_ErrorString().wstr(), L"none");
  }

  host->calls.clear();
  auto lite = fbl::zsql::CreateDataSourceFromURL(L"zsqlite_server://host=127.0.0.1 port=15999 ssl=true dbname=shop",
                                                 project.get());
  EXPECT_EQ(Rows(*lite), 2u);
  // For SQLite the host is asked just for the server and a path; there is no "has", "get" or
  // "ready" step as there is above.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"connected 127.0.0.1:15999 kind 3", "path shop"}));
}

// A local project, or a server the host is not connected to, gets a connection of its own.
TEST_F(SharedConnection, OtherwiseTheUrlOpensItsOwnConnection) {
  zrtest::ProjectPtr local = Local();
  local->Create();
  const std::wstring url = L"zserver://host=127.0.0.1 port=15999 dbname=shop user=u password=p";
  auto source = fbl::zsql::CreateDataSourceFromURL(url, local.get());
  EXPECT_EQ(Rows(*source), 2u);
  // For a local project the host is not even asked, although it does have this server and
  // database.
  EXPECT_TRUE(host->calls.empty());

  host->sqliteToo = false;
  // The temporary pointer to the server project goes at the end of this statement, so the rows
  // below are read while the test no longer holds that project.
  auto other = fbl::zsql::CreateDataSourceFromURL(L"zsqlite_server://host=127.0.0.1 port=15999 dbname=shop user=u",
                                                  Server(L"projects").get());
  EXPECT_EQ(Rows(*other), 2u);
  // Asked, and not the same server.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"connected 127.0.0.1:15999 kind 2"}));
}

}  // namespace
