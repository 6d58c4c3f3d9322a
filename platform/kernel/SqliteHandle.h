#pragma once

#include <memory>
#include <string>

#include <sqlite3.h>

#include "platform/shared/String.h"

namespace fbl::kernel {

// Raises the connection's last error as an fbl::xException: SQLite's extended code and text.
[[noreturn]] void ThrowSqliteError(sqlite3* db);
// Raises the kernel's own error for a database that is not open.
[[noreturn]] void ThrowNotOpen();

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// How a connection opens its file: to read and write it, to make it when it is missing, or
// only to read it.
enum class SqliteOpenMode { kReadWrite, kCreate, kReadOnly };

// One SQLite connection. It is opened in serialized mode, so any thread may use it.
class SqliteHandle {
 public:
  SqliteHandle() = default;
  ~SqliteHandle() { Close(); }
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  // Opens the file at path (UTF-8) or, for ":memory:", a fresh in-memory database. busyMs is
  // how long to wait for another writer.
  void Open(const std::string& path, SqliteOpenMode mode, int busyMs);
  // Statements still alive keep the connection until they are finalised.
  void Close();
  bool IsOpen() const { return mDb != nullptr; }
  sqlite3* get() const { return mDb; }

  // Compiles the first statement of sql; raises the engine's error, or ThrowNotOpen.
  StatementPtr Prepare(const String& sql) const;
  // On a connection opened only to read, raises a clear error for a statement that would
  // write, before it runs (SQLite alone fails only at the step, with a terse message).
  void RefuseWriting(sqlite3_stmt* statement) const;

 private:
  sqlite3* mDb = nullptr;
  bool mReadOnly = false;
};

// Steps once: true for a row, false when done; raises the engine's error.
bool StepRow(sqlite3_stmt* statement);

// name in double quotes with inner quotes doubled, as UTF-8: table and field names may hold
// any character (the engine's own tables begin with '#').
std::string QuoteIdentifier(const String& name);

}  // namespace fbl::kernel
