/*
 * Tests the items stored in a project: adding them with IDs, reading and changing their fields,
 * listing reports, and locking. The item cases run on a local project file that the fixture
 * creates, which already holds one item, Global, at index 0. The lock cases use a server project
 * whose clock they replace, so expiry can be tested without waiting. Where the stored form
 * matters, the tests query the database file directly instead of trusting the project's getters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/kernel/KernelClock.h"
#include "platform/shared/Exceptions.h"
#include "tests/project/ProjectFixture.h"

namespace {

using fbl::String;
using zrtest::ProjectPtr;

class ProjectItems : public zrtest::ProjectTest {
 protected:
  // The base set-up comes first because its tear-down undoes the server mapping made there.
  void SetUp() override {
    ProjectTest::SetUp();
    project = Local();
    project->Create();
  }
  ProjectPtr project;
};

TEST_F(ProjectItems, AddGivesConsecutiveIdsOwnIdsAndRefusesDuplicates) {
  const String first = project->AddItem(L"/reports", L"Report", L"Sales");
  const String second = project->AddItem(L"/reports", L"Report", L"Costs");
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(std::stoll(second.wstr()), std::stoll(first.wstr()) + 1);
  // Adding a name that exists under the same path and type returns an empty ID instead of raising
  // an error.
  EXPECT_EQ(project->AddItem(L"/reports", L"Report", L"Sales").wstr(), L"");
  EXPECT_FALSE(project->AddItem(L"/other", L"Report", L"Sales").isEmpty());  // another path is another item
  // A name may bring its own ID in front of a tab: 123 becomes the ID and Invoice the name.
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"123\tInvoice").wstr(), L"123");
  EXPECT_EQ(project->AddItem(L"/", L"Query", L"124\tInvoice").wstr(), L"");  // the name is what must be new
  String id, name, path, type, comment = L"untouched";
  // Indexes start at 0, so the newest item is at count - 1. The comment variable starts as
  // "untouched" to prove that GetItem overwrites it with the empty comment.
  project->GetItem(project->get_ItemCount() - 1, id, name, path, type, comment);
  EXPECT_EQ(id.wstr() + L" " + name.wstr() + L" " + type.wstr() + L" [" + comment.wstr() + L"]",
            L"123 Invoice Query []");
  // An index past the end leaves the output strings as they were, so name still holds the previous
  // result.
  project->GetItem(0xFFFFFFFF, id, name, path, type, comment);
  EXPECT_EQ(name.wstr(), L"Invoice");
}

// Two hosts with one project file open count IDs from the same clock and the same largest ID:
// the later one's add took an ID the other had just used, and failed.
TEST_F(ProjectItems, TwoHostsOnOneFileEachAddTheirItems) {
  ProjectPtr other = Local();
  other->Open();
  ASSERT_TRUE(other->get_IsOpen());
  std::set<std::wstring> ids;
  // A set exposes both failures: a repeated ID shrinks it below five, and a refused add leaves an
  // empty string in it.
  for (const wchar_t* name : {L"A", L"B", L"C"}) ids.insert(project->AddItem(L"/", L"Report", name).wstr());
  for (const wchar_t* name : {L"D", L"E"}) ids.insert(other->AddItem(L"/", L"Report", name).wstr());
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.count(L""), 0u);
  EXPECT_EQ(project->get_ItemCount(), 6u);  // and Global
}

TEST_F(ProjectItems, DataCommentsNamesAndPathsRoundTripWithQuotes) {
  // Each text field contains an apostrophe, which would end an SQL literal early if it were pasted
  // in unescaped.
  const String id = project->AddItem(L"/it's", L"Report", L"O'Brien's");
  const std::wstring definition = L"<properties><name value=\"it's \u00e9\"/></properties>";
  EXPECT_TRUE(project->put_ItemData(id, definition));
  EXPECT_EQ(project->get_ItemData(id).wstr(), definition);
  EXPECT_EQ(project->get_ItemType(id).wstr(), L"Report");
  EXPECT_TRUE(project->put_ItemComment(id, L"don't"));
  EXPECT_TRUE(project->RenameItem(id, L"New'name"));
  EXPECT_TRUE(project->MoveItem(id, L"/moved'"));
  String gotId, name, path, type, comment;
  project->GetItem(1, gotId, name, path, type, comment);
  EXPECT_EQ(gotId, id);
  EXPECT_EQ(name.wstr() + L"|" + path.wstr() + L"|" + comment.wstr(), L"New'name|/moved'|don't");
  EXPECT_TRUE(project->put_ItemData(id, L""));
  EXPECT_EQ(project->get_ItemData(id).wstr(), L"");

  // An item of another ID is never touched, and a missing one reads as nothing.
  for (const wchar_t* missing : {L"0", L"' OR '1'='1"}) {
    // The second ID would match every row if it were read as SQL; the item counts after the loop
    // show that nothing was deleted.
    EXPECT_FALSE(project->put_ItemData(missing, L"x"));
    EXPECT_FALSE(project->RenameItem(missing, L"x"));
    EXPECT_FALSE(project->DeleteItem(missing));
    EXPECT_EQ(project->get_ItemData(missing).wstr(), L"");
    EXPECT_EQ(project->get_ItemType(missing).wstr(), L"");
  }
  EXPECT_EQ(project->get_ItemCount(), 2u);
  EXPECT_TRUE(project->DeleteItem(id));
  EXPECT_EQ(project->get_ItemCount(), 1u);
}

TEST_F(ProjectItems, BinaryDataColumnsRoundTripByteForByte) {
  // The table is built by hand to get a BLOB Data column, and the project is then opened, not
  // created, on top of it.
  zrtest::RunSql(dir.file("blob.db"),
                 "CREATE TABLE \"Project\" (\"Name\" TEXT NOT NULL, \"Type\" TEXT NOT NULL, \"Path\" TEXT NOT NULL, "
                 "\"Data\" BLOB, \"Comment\" TEXT NOT NULL DEFAULT '', \"ID\" TEXT NOT NULL UNIQUE);");
  ProjectPtr old = Local("blob.db");
  old->Open();
  const String id = old->AddItem(L"/", L"Picture", L"p");
  // In UTF-8 this is 636166 for caf, C3A9, 20 for the space, E282AC for the euro sign and 01,
  // which is the hex string expected below.
  const std::wstring text = L"caf\u00e9 \u20ac\x01";
  ASSERT_TRUE(old->put_ItemData(id, text));
  EXPECT_EQ(old->get_ItemData(id).wstr(), text);
  // Stored as its UTF-8 bytes, nothing between them.
  EXPECT_EQ(zrtest::QuerySql(dir.file("blob.db"), "SELECT hex(\"Data\") FROM \"Project\" WHERE \"Name\"='p'")[0][0],
            "636166C3A920E282AC01");
}

TEST_F(ProjectItems, DataByNameIsDecodedFromBase64) {
  const String id = project->AddItem(L"/img", L"Binary", L"logo");
  // AAEC decodes to 0, 1, 2 and /w== to the single byte 255.
  project->put_ItemData(id, L"AAEC/w==");
  EXPECT_EQ(project->get_ItemDataByName(L"Binary", L"logo", L"/img"), (std::vector<uint8_t>{0, 1, 2, 255}));
  EXPECT_TRUE(project->get_ItemDataByName(L"Binary", L"logo", L"/").empty());
}

TEST_F(ProjectItems, TheReportListHoldsReportsAndLabelsByName) {
  for (const auto& [type, name] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
           {L"Report", L"b"}, {L"Query", L"a"}, {L"Label", L"c"}, {L"Report", L"a"}}) {
    project->put_ItemData(project->AddItem(L"/", type, name), String(L"def ") + name);
  }
  ASSERT_EQ(project->get_ReportCount(), 3u);
  std::wstring names;
  // Report positions start at 1 and follow name order, not the order of adding. Positions 0 and 4
  // lie outside the three entries and give empty names; the query is not listed.
  for (uint32_t n = 0; n <= 4; ++n) names += L"[" + project->get_ReportName(n).wstr() + L"]";
  EXPECT_EQ(names, L"[][a][b][c][]");
  project->Close();
  // On a closed project both calls must raise an error, so that a closed project is not mistaken
  // for one without reports.
  for (const auto& call : std::vector<std::function<void()>>{[&] { project->get_ReportCount(); },
                                                             [&] { project->get_ReportName(1); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const fbl::xOSFileError& e) {
      EXPECT_EQ(e.get_ErrorCode(), 365829u);
    }
  }
}

// Locks are the server's: fresh for less than five minutes by its clock.
class ProjectLocks : public zrtest::ProjectTest {
 protected:
  void TearDown() override {
    // The clock set by a test captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    fbl::kernel::SetKernelClock(nullptr);
    ProjectTest::TearDown();
  }
  int64_t now = 1700000000;
};

TEST_F(ProjectLocks, ALockExpiresAtFiveMinutesAndAReleaseStoresNull) {
  fbl::kernel::SetKernelClock([this] { return now; });
  ProjectPtr project = Server();
  project->Create();
  const String id = project->AddItem(L"/", L"Report", L"r");
  EXPECT_TRUE(project->put_ItemLock(id, L"ann's desk"));
  // This is 299 seconds, the last whole second at which the lock holds; one more makes 300 and it
  // reads as free.
  now += 4 * 60 + 59;
  EXPECT_EQ(project->get_ItemLock(id).wstr(), L"ann's desk");
  now += 1;
  EXPECT_EQ(project->get_ItemLock(id).wstr(), L"");
  EXPECT_TRUE(project->put_ItemLock(id, L"bob"));  // renewed by another holder
  EXPECT_EQ(project->get_ItemLock(id).wstr(), L"bob");
  // An empty holder releases the lock. Both columns must become NULL, not empty text, hence the
  // look into the server's file.
  EXPECT_TRUE(project->put_ItemLock(id, L""));
  EXPECT_EQ(project->get_ItemLock(id).wstr(), L"");
  const auto row = zrtest::QuerySql(serverDir.file("projects"),
                                    "SELECT \"LockInfo\" IS NULL, \"LockTime\" IS NULL FROM \"Project\" WHERE \"Name\"='r'");
  EXPECT_EQ(row[0][0], "1");
  EXPECT_EQ(row[0][1], "1");
  // Locking an unknown ID reports success, unlike put_ItemData, which returns false for one.
  EXPECT_TRUE(project->put_ItemLock(L"no such id", L"x"));
}

TEST_F(ProjectLocks, LocalProjectsHaveNoLocks) {
  ProjectPtr project = Local();
  project->Create();
  const String id = project->AddItem(L"/", L"Report", L"r");
  // A local project refuses the lock with false instead of raising an error.
  EXPECT_FALSE(project->put_ItemLock(id, L"me"));
  EXPECT_EQ(project->get_ItemLock(id).wstr(), L"");
}

}  // namespace
