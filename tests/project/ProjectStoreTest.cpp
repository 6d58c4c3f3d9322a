/*
 * Takes project stores through creating, opening, closing and dropping, and checks both what they
 * report and what ends up in their tables. The tests get a project from the fixture's Local or
 * Server and then compare its getters, or go past it and query the SQLite file with RunSql and
 * QuerySql. Registration with the one ProjectManager is followed alongside, because it has to
 * change together with the open state. Server projects differ in two ways: a host connection can
 * refuse them, and closing one leaves the host's database open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/client/ClientContext.h"
#include "platform/shared/Exceptions.h"
#include "project/ProjectManager.h"
#include "tests/project/ProjectFixture.h"

namespace {

using fbl::String;
using fbl::zsql::ProjectManager;
using zrtest::ProjectPtr;

struct Item {
  String id, name, path, type, comment;
};

// GetItem hands its five strings back through references; bundling them lets a test name the ones
// it compares. The index counts from zero, so with an item count of 1 the one valid index is 0.
Item ItemAt(fbl::zsql::I_ZProjectEx& project, uint32_t index) {
  Item item;
  project.GetItem(index, item.id, item.name, item.path, item.type, item.comment);
  return item;
}

// The lookup goes by the bare pointer, so the caller's ProjectPtr must keep the project alive
// during the call.
bool IsRegistered(const ProjectPtr& project) { return ProjectManager::get_ProjectManager().IsRegistered(project.get()); }

class ProjectStore : public zrtest::ProjectTest {};

TEST_F(ProjectStore, CreateMakesTheTableWithTheGlobalItemAndReopenKeepsIt) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory);
    // Separate names keep the second pass from meeting the table that the first one left on disk.
    const std::string name = inMemory ? "ram.db" : "disk.db";
    ProjectPtr project = Local(name);
    EXPECT_FALSE(IsRegistered(project));
    project->Create(inMemory);
    // ASSERT, not EXPECT: the checks after it make sense only for an open project, and ItemAt
    // further down needs a row to read.
    ASSERT_TRUE(project->get_IsOpen());
    EXPECT_TRUE(IsRegistered(project));
    EXPECT_EQ(project->get_IsRAM(), inMemory);
    EXPECT_EQ(project->get_DatabaseName().wstr(), std::wstring(name.begin(), name.end()));
    ASSERT_EQ(project->get_ItemCount(), 1u);
    const Item global = ItemAt(*project, 0);
    EXPECT_EQ(global.name.wstr(), L"Global");
    EXPECT_EQ(global.type.wstr(), L"System");
    EXPECT_EQ(global.path.wstr(), L"/");
    EXPECT_EQ(global.comment.wstr(), L"");
    project->Close();
    EXPECT_FALSE(project->get_IsOpen());
    EXPECT_FALSE(IsRegistered(project));
    // Close empties the name and the path that the getters report, yet the Open below takes no
    // argument and still finds its database. The location is therefore kept apart from these two
    // values.
    EXPECT_EQ(project->get_DatabaseName().wstr(), L"");
    EXPECT_EQ(project->get_DatabasePath().wstr(), L"");
    // A RAM table lives with its connection; the file's table stays.
    project->Open();
    // On the second pass the table in memory has gone with its connection, so the one item counted
    // here belongs to a table that Open itself provided, and the project is no longer a RAM one.
    EXPECT_EQ(project->get_ItemCount(), 1u);
    EXPECT_FALSE(project->get_IsRAM());
  }
}

// IDs key every item operation, so they must stay unique across closing, also right after
// items were added, and the largest is the largest number, not the largest text.
TEST_F(ProjectStore, IdsStayUniqueAcrossReopeningAndCompareAsNumbers) {
  ProjectPtr project = Local();
  project->Create();
  std::set<std::wstring> ids;
  // A set swallows duplicates, so ten inserts leave ten entries only if the IDs of q0 to q9 all
  // differ. The size is checked at the end of the test.
  for (int i = 0; i < 10; ++i) ids.insert(project->AddItem(L"/", L"Query", String(L"q") + String().append(int64_t{i})).wstr());
  // Text before a tab in the name asks for that ID, and AddItem returns the ID it used. 5000000000
  // does not fit in 32 bits, so the counter has to be wider than that.
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"5000000000\tBig").wstr(), L"5000000000");
  // As text "999" sorts after "5000000000", because 9 is greater than 5. A counter restarted from
  // the largest text would go on at 1000.
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"999\tSmall").wstr(), L"999");
  project->Close();
  project->Open();
  // Past the largest ID, then the next: the counter stays ahead of every ID there is.
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"after").wstr(), L"5000000002");
  EXPECT_EQ(ids.size(), 10u);
  // The table itself refuses a second row with an ID.
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"999\tOther").wstr(), L"");
}

TEST_F(ProjectStore, AFailingSchemaUpdateLeavesTheProjectClosedAndUnregistered) {
  // This table has no Data, Comment or ID column. Opening it has to fail, and the error text is
  // expected to mention Data.
  zrtest::RunSql(dir.file("old.db"), "CREATE TABLE \"Project\" (\"Name\" TEXT, \"Type\" TEXT, \"Path\" TEXT);");
  ProjectPtr project = Local("old.db");
  try {
    project->Open();
    // Without this the test would pass unnoticed if Open returned normally, since the expectations
    // on the error sit in the catch block.
    ADD_FAILURE() << "opened";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611600u);
    EXPECT_NE(e.get_ErrorString().wstr().find(L"Data"), std::wstring::npos) << e.get_ErrorString().wstr();
  }
  // Looked at after the exception: a failed Open must leave neither an open connection nor an
  // entry in the manager.
  EXPECT_FALSE(project->get_IsOpen());
  EXPECT_FALSE(IsRegistered(project));
}

TEST_F(ProjectStore, OpenIndexesTheNameColumnOfAnOlderTable) {
  // The columns carry no PRIMARY KEY or UNIQUE, for which SQLite could add an index of its own.
  // That is why the count starts at 0 and the 1 found later comes from Open.
  zrtest::RunSql(dir.file("plain.db"),
                 "CREATE TABLE \"Project\" (\"Name\" TEXT NOT NULL, \"Type\" TEXT NOT NULL, \"Path\" TEXT NOT NULL, "
                 "\"Data\" TEXT, \"Restore\" BOOLEAN, \"Locked\" BOOLEAN, \"Comment\" TEXT NOT NULL, \"ID\" TEXT NOT NULL);");
  const std::string indexes = "SELECT count(*) FROM pragma_index_list('Project')";
  EXPECT_EQ(zrtest::QuerySql(dir.file("plain.db"), indexes)[0][0], "0");
  Local("plain.db")->Open();
  EXPECT_EQ(zrtest::QuerySql(dir.file("plain.db"), indexes)[0][0], "1");
}

TEST_F(ProjectStore, ClosedProjectsAnswerStateQueriesWithTheirErrors) {
  ProjectPtr project = Local();
  project->Close();  // never opened: only unregisters
  // Three calls that must throw on a closed project. They are wrapped as functions so that one
  // loop can check them against the same error code and the same fragment of the message.
  const std::function<void()> calls[] = {[&] { project->get_IsReadOnly(); }, [&] { project->get_Locale(); },
                                         [&] { project->put_Locale(L"de"); }};
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const fbl::xFeatureError& e) {
      EXPECT_EQ(e.get_ErrorCode(), 40960u);
      EXPECT_NE(e.get_ErrorString().wstr().find(L"for not-inited project"), std::wstring::npos);
    }
  }
  // Unlike the calls above, changing an item does not throw on a closed project: the failure shows
  // as false or as an empty ID.
  EXPECT_FALSE(project->put_ItemData(L"1", L"x"));
  EXPECT_EQ(project->AddItem(L"/", L"Report", L"r").wstr(), L"");
  EXPECT_TRUE(project->QueryInterface(2208) && project->QueryInterface(1655) && project->QueryInterface(608));
  EXPECT_FALSE(project->Reserved27(L"") || project->Reserved28(L""));
}

TEST_F(ProjectStore, TheLocaleIsStoredEscapedAndReadBackAsGiven) {
  ProjectPtr project = Local();
  project->Create();
  EXPECT_EQ(project->get_Locale().wstr(), L"");
  // Put unescaped into an SQL literal, the apostrophe would end the string after the a. Doubled
  // for SQL it has to come back as the single one given here.
  project->put_Locale(L"a'b");
  EXPECT_EQ(project->get_Locale().wstr(), L"a'b");
  // Reopening shows that the locale was read from the table and not from a value left in memory.
  project->Close();
  project->Open();
  EXPECT_EQ(project->get_Locale().wstr(), L"a'b");
}

TEST_F(ProjectStore, CloseAndDropRemovesTheFile) {
  ProjectPtr project = Local();
  project->Create();
  // The file is looked for through the file system, not through the project; project.db is the
  // name that Local() uses by default.
  project->CloseAndDrop();
  EXPECT_FALSE(project->get_IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir.file("project.db")));
}

// The host's connection decides whether a server project may be made in a database; it is
// asked with the database's real name.
class CheckingConnection final : public fbl::I_HostServerConnection {
 public:
  // Notes the name before answering, so a test can see what was asked even when the answer is a
  // refusal.
  bool CheckDatabase(const String& name) override {
    asked = name.wstr();
    return allow;
  }
  // From here on the answers are fixed: no connection, no databases. The test below needs nothing
  // but CheckDatabase.
  bool IsConnectedTo(const String&, uint16_t, int32_t) override { return false; }
  bool HasDatabase(const String&) override { return false; }
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> GetSqlDatabase(const String&) override { return nullptr; }
  bool IsDatabaseReady(const String&) override { return true; }
  void PrepareDatabase(fbl::smart_ptr<fbl::I_Database>, const String&) override {}
  String SqliteDatabasePath(const String&) override { return {}; }

  bool allow = true;
  std::wstring asked;
};

TEST_F(ProjectStore, ServerProjectsGetLockColumnsAndTheServerCheckSeesTheDatabaseName) {
  CheckingConnection host;
  // The host is a local variable and is passed by address, so it is taken back with nullptr before
  // it goes out of scope.
  fbl::SetHostServerConnection(&host);
  ProjectPtr project = Server(L"team");
  project->get_SqlDatabase()->get_Database()->Close();  // the check runs for a database not yet open
  host.allow = false;
  try {
    project->Create();
    ADD_FAILURE() << "created";
  } catch (const fbl::xConnectionError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 533794u);
  }
  EXPECT_EQ(host.asked, L"team");
  fbl::SetHostServerConnection(nullptr);

  // With no host set there is nobody to refuse, and the same database name can now be created.
  project = Server(L"team");
  project->Create();
  ASSERT_TRUE(project->get_IsOpen());
  EXPECT_TRUE(project->get_IsRemote());
  // Read from the file itself. ORDER BY fixes the order of the rows, so they can be compared by
  // position, and the ASSERT on the size guards that indexing.
  const auto columns = zrtest::QuerySql(serverDir.file("team"), "SELECT name FROM pragma_table_info('Project') "
                                                                "WHERE name IN ('LockInfo', 'LockTime') ORDER BY name");
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0][0], "LockInfo");
  EXPECT_EQ(columns[1][0], "LockTime");
  // The host's database stays open when the project closes.
  project->Close();
  EXPECT_TRUE(project->get_IsOpen());

  // An older server table gets the lock columns when it is opened.
  zrtest::RunSql(serverDir.file("older"), "CREATE TABLE \"Project\" (\"Name\" TEXT, \"Type\" TEXT, \"Path\" TEXT, "
                                          "\"Data\" TEXT, \"Comment\" TEXT, \"ID\" TEXT);");
  // The table made above lacks both lock columns, so the count of 2 below can only come from this
  // Open.
  Server(L"older")->Open();
  EXPECT_EQ(zrtest::QuerySql(serverDir.file("older"),
                             "SELECT count(*) FROM pragma_table_info('Project') WHERE name IN ('LockInfo', 'LockTime')")[0][0],
            "2");
}

}  // namespace
