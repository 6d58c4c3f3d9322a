/*
 * Owns one SQLite connection and turns SQLite's failure codes into exceptions. Open comes first,
 * Prepare compiles on that connection, RefuseWriting can check the result before it runs, and
 * StepRow then advances it. Error details are read from the connection itself, so they must be
 * raised before another call on it replaces them.
 */
#include "platform/kernel/SqliteHandle.h"

#include "platform/shared/Exceptions.h"

namespace fbl::kernel {

void ThrowSqliteError(sqlite3* db) {
  // A null connection after a failed open means that SQLite had no memory for it.
  const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_NOMEM);
  throw xException(static_cast<uint32_t>(code), text);
}

void ThrowNotOpen() { throw xException(SQLITE_MISUSE, "The database is not open"); }

void SqliteHandle::Open(const std::string& path, SqliteOpenMode mode, int busyMs) {
  Close();
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_FULLMUTEX;
  if (mode == SqliteOpenMode::kReadOnly) flags |= SQLITE_OPEN_READONLY;
  if (mode == SqliteOpenMode::kReadWrite) flags |= SQLITE_OPEN_READWRITE;
  if (mode == SqliteOpenMode::kCreate) flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    try {
      ThrowSqliteError(db);
    } catch (...) {
      // A failed open usually still leaves a connection that holds the error, so it is closed only
      // after the error has been read.
      sqlite3_close_v2(db);
      throw;
    }
  }
  sqlite3_extended_result_codes(db, 1);
  if (busyMs > 0) sqlite3_busy_timeout(db, busyMs);
  mDb = db;
  mReadOnly = mode == SqliteOpenMode::kReadOnly;
}

void SqliteHandle::Close() {
  if (mDb) sqlite3_close_v2(mDb);
  mDb = nullptr;
}

StatementPtr SqliteHandle::Prepare(const String& sql) const {
  if (!mDb) ThrowNotOpen();
  const std::string text = sql.getBufferA("UTF-8");
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(mDb, text.c_str(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
    ThrowSqliteError(mDb);
  }
  // Empty text or a lone comment compiles without error but gives no statement.
  if (!statement) throw xException(SQLITE_MISUSE, "The query holds no statement");
  return StatementPtr(statement);
}

void SqliteHandle::RefuseWriting(sqlite3_stmt* statement) const {
  if (!mReadOnly || sqlite3_stmt_readonly(statement)) return;
  throw xException(SQLITE_READONLY,
                   "The query would change the database, which is open only to read: a report's query may only "
                   "read (SELECT)");
}

bool StepRow(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowSqliteError(sqlite3_db_handle(statement));
}

std::string QuoteIdentifier(const String& name) {
  std::string quoted = "\"";
  for (char c : name.getBufferA("UTF-8")) {
    // The name a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace fbl::kernel
