#include "platform/kernel/SqliteSqlDatabase.h"

#include <string>

#include "platform/kernel/Cell.h"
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
  static const INTERFACE_ITEM table[] = {{I_Database::kInterfaceId, InterfaceOffset<I_Database>(this)}, {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

smart_ptr<I_Database> SqliteSqlDatabase::get_Database() const {
  return smart_ptr<I_Database>(const_cast<SqliteSqlDatabase*>(this));
}

void SqliteSqlDatabase::put_Location(smart_ptr<I_Location> location) {
  mName = location ? DatabaseNameOf(location->get_Path()) : String();
  mLocation = std::move(location);
}

void SqliteSqlDatabase::OpenAt(SqliteOpenMode mode) {
  if (!mLocation) throw xException(SQLITE_MISUSE, "The database has no location");
  mHandle.Open(mResolve(*mLocation), mode, kBusyMilliseconds);
}

StatementPtr SqliteSqlDatabase::PrepareBound(const String& sql, const zsql::BindValues* binds) const {
  StatementPtr statement = mHandle.Prepare(sql);
  const uint32_t count = binds ? binds->get_Count() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    // SQLite numbers named markers by first appearance, so ":2" may be parameter 1.
    const std::string marker = ":" + std::to_string(i + 1);
    const int index = sqlite3_bind_parameter_index(statement.get(), marker.c_str());
    if (index > 0) BindCell(statement.get(), index, CellOfValue(binds->get_ItemAt(i).get()));
  }
  return statement;
}

smart_ptr<zsql::I_Cursor> SqliteSqlDatabase::SqlSelect(const String& query, zsql::ECursorLocation,
                                                       zsql::ELockType, zsql::ECursorDirection,
                                                       smart_ptr<zsql::BindValues> binds) {
  StatementPtr statement = PrepareBound(query, binds.get());
  mHandle.RefuseWriting(statement.get());
  return ReadResult(statement.get(), query);
}

uint32_t SqliteSqlDatabase::SqlExecute(const String& sql, smart_ptr<zsql::BindValues> binds) {
  StatementPtr statement = PrepareBound(sql, binds.get());
  const int64_t before = sqlite3_total_changes64(mHandle.get());
  while (StepRow(statement.get())) {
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
