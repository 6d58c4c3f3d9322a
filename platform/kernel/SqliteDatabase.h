#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/BindValues.h"
#include "platform/shared/CursorOptions.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl::kernel {
struct Cell;
}

namespace fbl::zsql {

class I_SqliteStatement;
class I_SqliteCursor;

// A SQLite database used through statements: prepare, bind, run, step.
class FBL_API I_SqliteDatabase : public I_Unknown {
 public:
  virtual void Open() = 0;
  virtual void Close() = 0;
  // The last part of the location's path.
  virtual const String& get_Name() const = 0;
  virtual smart_ptr<I_SqliteStatement> PrepareStatement(const String& query) = 0;
  // Frees the statement's compiled form; the statement runs no more afterwards.
  virtual void ReleaseStatement(const smart_ptr<I_SqliteStatement>& statement) = 0;
};

class FBL_API I_SqliteStatement : public I_Unknown {
 public:
  virtual void Reset() = 0;
  // Value n goes to marker "?n+1"; values beyond the statement's markers are not used.
  virtual void Bind(smart_ptr<BindValues> binds) = 0;
  // A cursor over the statement's rows; each step of it runs the statement on. Rows come in
  // order whatever the location.
  virtual smart_ptr<I_SqliteCursor> ExecuteForCursor(ECursorLocation location) = 0;
  // Ends the cursor: it steps no more.
  virtual void ReleaseCursor(const smart_ptr<I_SqliteCursor>& cursor) = 0;
  virtual smart_ptr<I_SqliteDatabase> get_Database() const = 0;
  virtual const String& get_Query() const = 0;
};

class FBL_API I_SqliteCursor : public I_Unknown {
 public:
  virtual uint32_t get_ColumnCount() const = 0;
  virtual String get_ColumnName(uint32_t column) const = 0;
  // The column's declared type text; empty for a computed column.
  virtual String get_ColumnDeclType(uint32_t column) const = 0;
  // Moves to the next row (the first call to the first); false when there is none.
  virtual bool Step() = 0;
  // The current row's value: numbers as whole or floating numbers, texts as text, bytes as a
  // byte value (type 21 with the byte interface); null for NULL.
  virtual smart_ptr<I_Value> get_Value(uint32_t column) const = 0;
  // The current row's cell as SQLite stores it (get_Value makes its value from it); false
  // off a row or past the columns.
  virtual bool ReadCellInto(uint32_t column, kernel::Cell& cell) const = 0;
  // Every cell of the current row into cells (one per column), under one hold of the
  // connection's lock instead of one per SQLite call; false off a row.
  virtual bool ReadRowInto(std::vector<kernel::Cell>& cells) const = 0;
  virtual smart_ptr<I_SqliteStatement> get_Statement() const = 0;
};

// A SQLite database over a local file; Open opens it (the file must exist). Busy retries
// (how often another writer is waited for, and how many milliseconds each time). Opened
// read-only, it refuses a statement that would write before the statement runs.
FBL_API smart_ptr<I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Location> location, uint32_t busyRetries,
                                                         uint32_t busyWaitMs, bool readOnly = false);

}  // namespace fbl::zsql
