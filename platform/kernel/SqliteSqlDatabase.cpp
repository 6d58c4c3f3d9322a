/*
 * Runs callers' SQL on one SQLite connection. A location must be set before opening, even for a
 * RAM database. Each text then goes through ToSqliteStatements, and the resulting statements are
 * compiled, bound by marker name and stepped. SqlSelect reads the last statement's rows into a
 * cursor, while SqlExecute drops rows and counts changes. The disk and RAM factories differ only
 * in the resolver they pass, which decides the path that is opened.
 */
#include "platform/kernel/SqliteSqlDatabase.h"

#include <filesystem>
#include <string>

#include "platform/kernel/Cell.h"
#include "platform/kernel/KernelClock.h"
#include "platform/kernel/KernelDialect.h"
#include "platform/kernel/ResultCursor.h"
#include "platform/kernel/SqliteTable.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/InterfaceTable.h"

namespace fbl::kernel {
namespace {

// How long a query waits for another process that writes the same file.
constexpr int kBusyMilliseconds = 5000;

}  // namespace

void* SqliteSqlDatabase::QueryInterface(uint32_t id) const {
  static const INTERFACE_ITEM table[] = {{I_Database::kInterfaceId, InterfaceOffset<I_Database>(this)},
                                         {zsql::kIID_SqlDatabase, InterfaceOffset<zsql::I_SqlDatabase>(this)},
                                         {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

smart_ptr<I_Database> SqliteSqlDatabase::get_Database() const {
  return smart_ptr<I_Database>(const_cast<SqliteSqlDatabase*>(this));
}

void SqliteSqlDatabase::put_Location(smart_ptr<I_Location> location) {
  // The name is taken before location is moved from. A connection that is already open stays on
  // its old file until the next open.
  mName = location ? DatabaseNameOf(location->get_Path()) : String();
  mLocation = std::move(location);
}

void SqliteSqlDatabase::OpenAt(SqliteOpenMode mode) {
  if (!mLocation) throw xException(SQLITE_MISUSE, "The database has no location");
  mHandle.Open(mResolve(*mLocation), mode, kBusyMilliseconds);
  // This and the settings below belong to one connection, so they are made again after each open.
  AddKernelFunctions(mHandle.get());
  // In the kernel's SQL a double-quoted word names a column; SQLite would otherwise take a
  // misspelt one for a string and answer with the wrong rows instead of an error.
  sqlite3_db_config(mHandle.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(mHandle.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

bool SqliteSqlDatabase::get_IsReadOnly() const {
  // SQLite may open a write-protected file for reading although writing was asked for, so the
  // connection is asked, not the requested mode.
  return mHandle.IsOpen() && sqlite3_db_readonly(mHandle.get(), "main") == 1;
}

void SqliteSqlDatabase::Flush() {
  if (mHandle.IsOpen()) sqlite3_db_cacheflush(mHandle.get());
}

void SqliteSqlDatabase::Drop() {
  // The open connection's file comes before the location, which may have changed since. The path
  // is copied before Close, because SQLite's text goes with the connection. An in-memory database
  // has no file to remove.
  const char* open = mHandle.IsOpen() ? sqlite3_db_filename(mHandle.get(), "main") : nullptr;
  const std::string path = open ? std::string(open) : mLocation ? mResolve(*mLocation) : std::string();
  Close();
  if (path.empty() || path == ":memory:") return;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    // Failures are ignored, as the side files are often not there.
    std::filesystem::remove(path + suffix, ignored);
  }
}

std::vector<String> SqliteSqlDatabase::InSqlite(const String& statement) {
  std::vector<String> out;
  for (const std::string& sql : ToSqliteStatements(statement.getBufferA("UTF-8"))) {
    out.emplace_back(sql.c_str(), static_cast<int32_t>(sql.size()), "UTF-8");
  }
  return out;
}

StatementPtr SqliteSqlDatabase::PrepareBound(const String& sql, const zsql::BindValues* binds) const {
  StatementPtr statement = mHandle.Prepare(sql);
  const uint32_t count = binds ? binds->get_Count() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    // SQLite numbers named markers by first appearance, so ":2" may be parameter 1.
    const std::string marker = ":" + std::to_string(i + 1);
    // A marker that the text doesn't use has index 0 and its value is skipped, so several
    // statements made from one text can share the same values. In "b = :2 AND a = :1", the first
    // value goes to parameter 2.
    const int index = sqlite3_bind_parameter_index(statement.get(), marker.c_str());
    if (index > 0) BindCell(statement.get(), index, CellOfValue(binds->get_ItemAt(i).get()));
  }
  return statement;
}

smart_ptr<zsql::I_Cursor> SqliteSqlDatabase::SqlSelect(const String& query, zsql::ECursorLocation,
                                                       zsql::ELockType, zsql::ECursorDirection,
                                                       smart_ptr<zsql::BindValues> binds) {
  // A kernel statement may take several in SQLite: the last gives the records.
  std::vector<String> statements = InSqlite(query);
  for (size_t i = 0; i + 1 < statements.size(); ++i) SqlExecute(statements[i], binds);
  StatementPtr statement = PrepareBound(statements.back(), binds.get());
  mHandle.RefuseWriting(statement.get());
  // The cursor keeps the caller's own text, not the SQLite form. All rows are read here, so the
  // statement can be freed on return.
  return ReadResult(statement.get(), query, smart_ptr<I_Unknown>(static_cast<I_Database*>(this)));
}

uint32_t SqliteSqlDatabase::SqlExecute(const String& sql, smart_ptr<zsql::BindValues> binds) {
  // The connection's running total is compared before and after, so the result covers every
  // statement the text became: 10 before and 13 after gives 3.
  const int64_t before = sqlite3_total_changes64(mHandle.get());
  for (const String& each : InSqlite(sql)) {
    StatementPtr statement = PrepareBound(each, binds.get());
    while (StepRow(statement.get())) {
    }
  }
  return static_cast<uint32_t>(sqlite3_total_changes64(mHandle.get()) - before);
}

smart_ptr<I_Table> SqliteSqlDatabase::CreateTable(const String& name, int32_t, int32_t, bool temporary) {
  if (!mHandle.IsOpen()) ThrowNotOpen();
  return smart_ptr<I_Table>(new SqliteTable(smart_ptr<SqliteSqlDatabase>(this), name, temporary));
}

}  // namespace fbl::kernel

namespace fbl::zsql {

smart_ptr<I_SqlDatabase> CreateSqlDatabase(int32_t storageType, bool) {
  if (storageType == kStorageRAM) {
    // Whatever its location says, a RAM database never touches a file.
    return smart_ptr<I_SqlDatabase>(new kernel::SqliteSqlDatabase([](const I_Location&) { return std::string(":memory:"); }));
  }
  if (storageType != kStorageDisk) return nullptr;
  return smart_ptr<I_SqlDatabase>(new kernel::SqliteSqlDatabase(kernel::LocalPath));
}

smart_ptr<I_SqlDatabase> CreateLocalSQLDatabase(int32_t storageType, bool flag) {
  return CreateSqlDatabase(storageType, flag);
}

}  // namespace fbl::zsql
