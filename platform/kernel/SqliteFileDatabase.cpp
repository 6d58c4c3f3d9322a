/*
 * Opens the file its resolver names and hands out statements compiled on that one connection. Open
 * must come before PrepareStatement, which otherwise raises the not-open error. The name is taken
 * from the location at construction, so it is known before the file is opened.
 */
#include "platform/kernel/SqliteFileDatabase.h"

#include <algorithm>

#include "platform/kernel/SqliteStatement.h"
#include "platform/shared/Exceptions.h"

namespace fbl::kernel {

int BusyMilliseconds(uint32_t retries, uint32_t waitMs) {
  // The product is made in 64 bits so that it can't wrap before the cap: 100000 retries of 100000
  // ms give 60000.
  return static_cast<int>(std::min<uint64_t>(uint64_t{retries} * waitMs, 60000));
}

SqliteFileDatabase::SqliteFileDatabase(smart_ptr<I_Location> location, PathResolver resolve, int busyMs,
                                       bool readOnly)
    : mLocation(std::move(location)), mResolve(std::move(resolve)), mBusyMs(busyMs), mReadOnly(readOnly) {
  if (mLocation) mName = DatabaseNameOf(mLocation->get_Path());
}

void SqliteFileDatabase::Open() {
  if (!mLocation) throw xException(SQLITE_MISUSE, "The database has no location");
  mHandle.Open(mResolve(*mLocation), mReadOnly ? SqliteOpenMode::kReadOnly : SqliteOpenMode::kReadWrite, mBusyMs);
}

smart_ptr<zsql::I_SqliteStatement> SqliteFileDatabase::PrepareStatement(const String& query) {
  StatementPtr compiled = mHandle.Prepare(query);
  // The statement gets a reference to this database along with its compiled form.
  return smart_ptr<zsql::I_SqliteStatement>(
      new SqliteStatement(smart_ptr<SqliteFileDatabase>(this), std::move(compiled), query));
}

void SqliteFileDatabase::ReleaseStatement(const smart_ptr<zsql::I_SqliteStatement>& statement) {
  // A statement of another class, or null, is left alone.
  if (auto* own = dynamic_cast<SqliteStatement*>(statement.get())) own->Finalize();
}

}  // namespace fbl::kernel

namespace fbl::zsql {

smart_ptr<I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Location> location, uint32_t busyRetries,
                                                 uint32_t busyWaitMs, bool readOnly) {
  return smart_ptr<I_SqliteDatabase>(new kernel::SqliteFileDatabase(
      std::move(location), kernel::LocalPath, kernel::BusyMilliseconds(busyRetries, busyWaitMs), readOnly));
}

}  // namespace fbl::zsql
