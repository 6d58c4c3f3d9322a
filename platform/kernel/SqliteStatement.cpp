/*
 * Runs a compiled SQLite statement and reads its rows through a cursor. The usual path is Reset,
 * Bind, ExecuteForCursor, then Step and the reading calls for each row, and ReleaseCursor at the
 * end. The cursor keeps no copy of the rows: it reads them from the statement's compiled form,
 * fetched anew by Compiled() on each call. Once the cursor is ended or the statement finalized
 * that form is null, and the cursor answers with zero columns, empty names and no rows instead of
 * throwing.
 */
#include "platform/kernel/SqliteStatement.h"

#include "platform/kernel/Cell.h"
#include "platform/shared/Exceptions.h"

namespace fbl::kernel {
namespace {

// Steps its statement row by row; ends when the statement releases it or is released.
class SqliteCursor final : public Unknown_imp<zsql::I_SqliteCursor> {
 public:
  explicit SqliteCursor(smart_ptr<SqliteStatement> statement) : mStatement(std::move(statement)) {}

  void* QueryInterface(uint32_t) const override { return nullptr; }
  uint32_t get_ColumnCount() const override {
    sqlite3_stmt* s = Compiled();
    return s ? static_cast<uint32_t>(sqlite3_column_count(s)) : 0;
  }
  String get_ColumnName(uint32_t column) const override {
    sqlite3_stmt* s = Compiled();
    return s && column < get_ColumnCount() ? String(sqlite3_column_name(s, static_cast<int>(column)), -1, "UTF-8")
                                           : String();
  }
  String get_ColumnDeclType(uint32_t column) const override {
    sqlite3_stmt* s = Compiled();
    // SQLite knows a declared type only for a result column taken straight from a table column;
    // for an expression such as count(*) it returns null.
    return s && column < get_ColumnCount()
               ? String(sqlite3_column_decltype(s, static_cast<int>(column)), -1, "UTF-8")
               : String();
  }
  bool Step() override {
    sqlite3_stmt* s = Compiled();
    // SQLite would run a finished statement again from the start.
    mOnRow = s && !mDone && StepRow(s);
    // Once a step finds no row, later calls stop at mDone. A result of two rows gives true, true,
    // false, and then false again without touching SQLite.
    mDone = !mOnRow;
    return mOnRow;
  }
  smart_ptr<I_Value> get_Value(uint32_t column) const override {
    sqlite3_stmt* s = Compiled();
    // SQLite's column values are undefined unless the last step gave a row, hence the test of
    // mOnRow.
    if (!s || !mOnRow || column >= get_ColumnCount()) return nullptr;
    return MakeValue(ReadCell(s, static_cast<int>(column)), kTypeEmpty);
  }
  bool ReadCellInto(uint32_t column, Cell& cell) const override {
    sqlite3_stmt* s = Compiled();
    if (!s || !mOnRow || column >= get_ColumnCount()) return false;
    kernel::ReadCellInto(s, static_cast<int>(column), cell);
    return true;
  }
  bool ReadRowInto(std::vector<Cell>& cells) const override {
    sqlite3_stmt* s = Compiled();
    if (!s || !mOnRow) return false;
    // Resizing keeps the cells already there, so a caller can pass the same vector for row after
    // row. When there is no row, the vector is left as it was.
    cells.resize(static_cast<size_t>(sqlite3_column_count(s)));
    // The connection's lock is recursive: each column call below takes it again cheaply.
    sqlite3_mutex* lock = sqlite3_db_mutex(sqlite3_db_handle(s));
    sqlite3_mutex_enter(lock);
    for (size_t c = 0; c < cells.size(); ++c) kernel::ReadCellInto(s, static_cast<int>(c), cells[c]);
    sqlite3_mutex_leave(lock);
    return true;
  }
  smart_ptr<zsql::I_SqliteStatement> get_Statement() const override { return mStatement; }

  void End() {
    // The statement may live on and be executed again; the flag keeps this old cursor from
    // stepping through the new run.
    mEnded = true;
    mOnRow = false;
  }

 private:
  sqlite3_stmt* Compiled() const { return mEnded ? nullptr : mStatement->compiled(); }

  smart_ptr<SqliteStatement> mStatement;
  bool mOnRow = false;
  bool mDone = false;
  bool mEnded = false;
};

}  // namespace

sqlite3_stmt* SqliteStatement::Live() const {
  if (!mCompiled) throw xException(SQLITE_MISUSE, "The statement has been released");
  return mCompiled.get();
}

void SqliteStatement::Reset() {
  sqlite3_stmt* s = Live();
  // A reset alone keeps the old bindings, so they are cleared separately; every marker then reads
  // as NULL until it is bound.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
}

void SqliteStatement::Bind(smart_ptr<zsql::BindValues> binds) {
  sqlite3_stmt* s = Live();
  const uint32_t markers = static_cast<uint32_t>(sqlite3_bind_parameter_count(s));
  // Surplus values are ignored, and markers without a value keep their earlier binding. With three
  // markers and two values, the third stays NULL after a Reset.
  const uint32_t count = binds ? std::min(binds->get_Count(), markers) : 0;
  // SQLite numbers markers from 1, so item 0 goes to marker 1.
  for (uint32_t i = 0; i < count; ++i) BindCell(s, static_cast<int>(i + 1), CellOfValue(binds->get_ItemAt(i).get()));
}

smart_ptr<zsql::I_SqliteCursor> SqliteStatement::ExecuteForCursor(zsql::ECursorLocation) {
  mDatabase->connection().RefuseWriting(Live());
  // Nothing is run or reset here; the first Step does the work. Cursors of one statement share its
  // compiled form, so stepping one moves the others as well.
  return smart_ptr<zsql::I_SqliteCursor>(new SqliteCursor(smart_ptr<SqliteStatement>(this)));
}

void SqliteStatement::ReleaseCursor(const smart_ptr<zsql::I_SqliteCursor>& cursor) {
  // A null pointer or a cursor of another class fails the cast and is not ended, but the statement
  // is still reset below.
  if (auto* own = dynamic_cast<SqliteCursor*>(cursor.get())) own->End();
  // A statement left mid-way keeps its read lock on the file.
  if (mCompiled) sqlite3_reset(mCompiled.get());
}

}  // namespace fbl::kernel
