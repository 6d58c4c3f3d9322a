/*
 * Checks how kernel-flavoured SQL is turned into SQLite statements, first as text through
 * ToSqliteStatements and then by running such SQL on an in-memory database. The text tests compare
 * a list, because one kernel statement can become several SQLite ones, and they expect an
 * xException for a shape that has no mapping. The database tests open with MemoryDatabase and read
 * through Rows, which flattens a result into strings so that it compares in one line. The kernel
 * clock is shared state outside the database: the last test fixes it and clears it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/KernelClock.h"
#include "platform/kernel/KernelDialect.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Exceptions.h"

namespace {

using fbl::smart_ptr;
using fbl::kernel::ToSqliteStatements;
using fbl::zsql::I_SqlDatabase;

smart_ptr<I_SqlDatabase> MemoryDatabase() {
  smart_ptr<I_SqlDatabase> db = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageRAM, false);
  db->get_Database()->put_Location(fbl::CreateDiskLocation("RAM"));
  db->get_Database()->Create();
  return db;
}

// Every row of a query, its columns' texts joined by '|'.
std::vector<std::string> Rows(I_SqlDatabase& db, const std::wstring& query) {
  std::vector<std::string> rows;
  auto cursor = db.SqlSelect(query, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kForwardOnly,
                             nullptr);
  // SqlSelect may hand back no cursor; the result is then an empty list, not a null access.
  for (bool more = cursor && cursor->FirstRecord(); more; more = cursor->NextRecord()) {
    std::string row;
    // Field numbers start at 1, so the last one equals the field count.
    for (uint16_t i = 1; i <= cursor->get_FieldCount(); ++i) {
      auto value = cursor->get_Field(i)->get_Value();
      // A null value is written as the word NULL, so a stored text 'NULL' would look the same in
      // the result.
      row += (i > 1 ? "|" : "") + (value && !value->get_IsNull() ? value->get_String().getBufferA() : "NULL");
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(KernelDialect, PlainSqlPassesUnchanged) {
  // Kernel words inside quotes, and SQLite's own uses of them, are SQL.
  for (const char* sql : {"SELECT 'SHOW TABLES', \"RAM\" FROM t", "SELECT x FROM t INDEXED BY i",
                          "CREATE TEMPORARY TABLE t(a)", "SELECT ram, system, string FROM t",
                          "SELECT 1 -- SHOW TABLES\n", "SELECT /* GET PROPERTY */ 1"}) {
    // The list must hold exactly one statement, equal to the input down to its comments and
    // trailing newline.
    EXPECT_EQ(ToSqliteStatements(sql), std::vector<std::string>{sql});
  }
}

// RAM turns into TEMP, and STRING(80) TEMPORARY into TEXT. INDEXED becomes a second statement
// whose index is named table.column, here P.Name. SQLite adds one column per ALTER TABLE, so two
// ADD clauses give two statements. It cannot change a column's type either, so CHANGE COLUMN ...
// INDEXED leaves just the index to create.
TEST(KernelDialect, StatementShapesAreMapped) {
  struct Case {
    const char* kernel;
    std::vector<std::string> sqlite;
  } cases[] = {
      {"CREATE RAM TABLE \"P\"(\"Name\" VARCHAR (20) NOT NULL INDEXED, \"Info\" STRING(80) TEMPORARY)",
       {"CREATE TEMP TABLE \"P\" (\"Name\" VARCHAR ( 20 ) NOT NULL, \"Info\" TEXT)",
        "CREATE INDEX IF NOT EXISTS \"P.Name\" ON \"P\" (\"Name\")"}},
      {"ALTER TABLE \"P\" ADD \"A\" STRING(80) TEMPORARY, ADD \"B\" DATETIME TEMPORARY",
       {"ALTER TABLE \"P\" ADD COLUMN \"A\" TEXT", "ALTER TABLE \"P\" ADD COLUMN \"B\" DATETIME"}},
      {"ALTER TABLE \"P\" CHANGE COLUMN \"Name\" VARCHAR (2044) NOT NULL INDEXED",
       {"CREATE INDEX IF NOT EXISTS \"P.Name\" ON \"P\" (\"Name\")"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToSqliteStatements(c.kernel), c.sqlite) << c.kernel;
}

TEST(KernelDialect, UnknownShapesAreRefusedByName) {
  // The third text runs over two literals: two kernel sub-selects in one FROM are refused, though
  // one alone works. CHANGE COLUMN without INDEXED is refused as well.
  for (const char* sql : {"SHOW DATABASES", "CREATE SYSTEM VIEW v AS SELECT 1", "SELECT * FROM ( SHOW TABLES ) x, "
                          "( GET PROPERTY \"Size\" OF field \"a\".\"b\" )", "ALTER TABLE t CHANGE COLUMN a INTEGER",
                          "GET PROPERTY LocaleName OF TABLE t"}) {
    try {
      ToSqliteStatements(sql);
      ADD_FAILURE() << "not refused: " << sql;
    } catch (const fbl::xException& e) {
      EXPECT_NE(std::string(e.what()).find("does not support this statement shape"), std::string::npos) << e.what();
      // The message has to quote the whole statement, so that a log entry shows which SQL was
      // refused.
      EXPECT_NE(std::string(e.what()).find(sql), std::string::npos) << e.what();
    }
  }
}

TEST(KernelDialect, TablesColumnsIndexesAndPropertiesOverSqlite) {
  smart_ptr<I_SqlDatabase> db = MemoryDatabase();
  db->SqlExecute(L"CREATE SYSTEM TABLE \"Disk\"(\"Name\" VARCHAR (10) NOT NULL, \"N\" INTEGER)", nullptr);
  db->SqlExecute(L"CREATE RAM TABLE \"Mem\"(\"Name\" VARCHAR (10) NOT NULL INDEXED)", nullptr);
  // SHOW TABLES works as a sub-select, with the table's name first and its storage kind second.
  EXPECT_EQ(Rows(*db, L"SELECT * FROM( SHOW TABLES ) ORDER BY \"fld_Name\""),
            (std::vector<std::string>{"Disk|SYSTEM", "Mem|RAM"}));
  EXPECT_EQ(Rows(*db, L"SELECT \"fld_Name\" FROM( SHOW COLUMNS FROM \"Disk\" )"),
            (std::vector<std::string>{"Name", "N"}));
  // The WHERE clause turns the flag into a row count: one row while the column has no index, none
  // once the ALTER TABLE below has made it.
  const std::wstring unindexed = L"SELECT 1 FROM ( GET PROPERTY \"Indexed\" OF field \"Disk\".\"Name\" ) WHERE \"Indexed\" = 0";
  EXPECT_EQ(Rows(*db, unindexed).size(), 1u);
  db->SqlExecute(L"ALTER TABLE \"Disk\" CHANGE COLUMN \"Name\" VARCHAR (10) NOT NULL INDEXED", nullptr);
  EXPECT_EQ(Rows(*db, unindexed).size(), 0u);
  EXPECT_EQ(Rows(*db, L"SELECT \"Indexed\" FROM ( GET PROPERTY \"Indexed\" OF field \"Mem\".\"Name\" )"),
            std::vector<std::string>{"1"});

  db->SqlExecute(L"SET PROPERTY LocaleName OF DATABASE TO 'de''CH'", nullptr);
  // A second SET replaces the first value, so reading gives one row; the doubled quote comes back
  // as a single one.
  db->SqlExecute(L"SET PROPERTY LocaleName OF DATABASE TO 'fr''CH'", nullptr);
  EXPECT_EQ(Rows(*db, L"GET PROPERTY LocaleName OF DATABASE"), std::vector<std::string>{"fr'CH"});
}

TEST(KernelDialect, NowAndDatediffFollowTheKernelClock) {
  smart_ptr<I_SqlDatabase> db = MemoryDatabase();
  fbl::kernel::SetKernelClock([] { return int64_t{1700000000}; });  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(Rows(*db, L"SELECT NOW()"), std::vector<std::string>{"2023-11-14 22:13:20"});
  // The result is the first time minus the second, in whole units: from 22:08:21 to 22:13:20 is 4
  // min 59 s, giving 4, and one second more gives 5. A NULL argument gives NULL, and a T between
  // date and time is accepted.
  EXPECT_EQ(Rows(*db, L"SELECT datediff(NOW(), '2023-11-14 22:08:21', 'minute'), "
                      L"datediff(NOW(), '2023-11-14 22:08:20', 'minute'), datediff(NULL, NOW(), 'minute'), "
                      L"datediff('2023-11-15T22:13:20', NOW(), 'day')"),
            std::vector<std::string>{"4|5|NULL|1"});
  // Clears the fixed time, which would otherwise stay in force for later tests in the same
  // process.
  fbl::kernel::SetKernelClock(nullptr);
  EXPECT_THROW(Rows(*db, L"SELECT datediff(NOW(), NOW(), 'fortnight')"), fbl::xException);
}

}  // namespace
