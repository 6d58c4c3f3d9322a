/*
 * Reads a whole query result into memory and serves it as a cursor with fields. ReadResult steps
 * the statement to its end, copying each row into cells, then builds one field per column. The
 * cursor and its fields share one ResultRows, so moving the cursor changes what its fields return.
 * A new cursor stands at position 0, before the first record, so it must be moved onto a record
 * before the fields give values.
 */
#include "platform/kernel/ResultCursor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/kernel/Cell.h"
#include "platform/kernel/ColumnTypes.h"
#include "platform/kernel/SqliteHandle.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/InterfaceTable.h"

namespace fbl::kernel {
namespace {

// What a cursor and its fields share: the rows and the current position.
struct ResultRows {
  std::vector<std::vector<Cell>> rows;
  uint32_t position = 0;

  // Positions count from 1, so record 1 is rows[0]; at 0 or past the last record the result is
  // null. The column is not checked: ReadResult makes fields only for columns it has read.
  const Cell* Current(size_t column) const {
    if (position < 1 || position > rows.size()) return nullptr;
    return &rows[position - 1][column];
  }
};

class ResultField final : public Unknown_imp<I_Field>, public I_FldBlob {
 public:
  ResultField(std::shared_ptr<ResultRows> rows, size_t column, String name, uint32_t declaredCode)
      : mRows(std::move(rows)), mColumn(column), mName(std::move(name)), mDeclaredCode(declaredCode) {}

  void* QueryInterface(uint32_t id) const override {
    // A computed column can hold bytes in one record and text in the next, so whether the byte
    // interface is offered depends on the current record.
    if (id != I_FldBlob::kInterfaceId || !IsByteCode(get_Type())) return nullptr;
    static const INTERFACE_ITEM table[] = {{I_FldBlob::kInterfaceId, InterfaceOffset<I_FldBlob>(this)}, {0, 0}};
    return InterfaceTableQueryInterface(this, table, id);
  }

  const String& get_Name() const override { return mName; }
  // Computed columns declare nothing: their type is that of the current record's value.
  uint32_t get_Type() const override {
    if (mDeclaredCode != kTypeEmpty) return mDeclaredCode;
    const Cell* cell = mRows->Current(mColumn);
    return CodeOfStorageClass(cell ? cell->storage : SQLITE_NULL);
  }
  smart_ptr<I_Value> get_Value() const override {
    const Cell* cell = mRows->Current(mColumn);
    return cell ? MakeValue(*cell, get_Type()) : nullptr;
  }
  void put_Value(smart_ptr<const I_Value>) override { ThrowReadOnly(); }
  void SetBlank(int32_t, int32_t) override { ThrowReadOnly(); }

  uint32_t get_DataSize() const override {
    const Cell* cell = mRows->Current(mColumn);
    return cell ? static_cast<uint32_t>(cell->bytes.size()) : 0;
  }
  uint32_t ReadData(char* buffer, uint32_t size) const override {
    const Cell* cell = mRows->Current(mColumn);
    if (!cell || !buffer) return 0;
    // Each call copies from the start of the value: with 10 bytes stored and a size of 4, it gives
    // the first 4 and returns 4.
    const uint32_t count = std::min<uint32_t>(size, static_cast<uint32_t>(cell->bytes.size()));
    std::copy_n(cell->bytes.data(), count, buffer);
    return count;
  }
  void WriteData(const char*, uint32_t) override { ThrowReadOnly(); }

 private:
  [[noreturn]] static void ThrowReadOnly() { throw xFeatureError(SQLITE_READONLY, "The cursor is read-only"); }

  std::shared_ptr<ResultRows> mRows;
  size_t mColumn;
  String mName;
  uint32_t mDeclaredCode;
};

class ResultCursor final : public Unknown_imp<zsql::I_Cursor> {
 public:
  ResultCursor(std::shared_ptr<ResultRows> rows, std::vector<smart_ptr<I_Field>> fields, String query,
               smart_ptr<I_Unknown> database)
      : mRows(std::move(rows)), mFields(std::move(fields)), mQuery(std::move(query)), mDatabase(std::move(database)) {}

  void* QueryInterface(uint32_t) const override { return nullptr; }
  uint16_t get_FieldCount() const override { return static_cast<uint16_t>(mFields.size()); }
  smart_ptr<I_Field> get_Field(uint16_t number) const override {
    return number >= 1 && number <= mFields.size() ? mFields[number - 1] : nullptr;
  }
  uint32_t get_RecordCount() const override { return static_cast<uint32_t>(mRows->rows.size()); }
  bool FirstRecord() override { return put_Position(1); }
  bool NextRecord() override {
    // The position stops one past the end: with 3 records it goes 0, 1, 2, 3, 4 and then stays at
    // 4.
    if (mRows->position <= get_RecordCount()) ++mRows->position;
    return mRows->position <= get_RecordCount();
  }
  uint32_t get_Position() const override { return mRows->position; }
  bool put_Position(uint32_t position) override {
    // A position outside the records is kept too, and the fields then have no value. After 0,
    // NextRecord goes to record 1.
    mRows->position = position;
    return position >= 1 && position <= get_RecordCount();
  }
  String get_Query() const override { return mQuery; }
  smart_ptr<I_Unknown> get_Database() const override { return mDatabase; }

 private:
  std::shared_ptr<ResultRows> mRows;
  std::vector<smart_ptr<I_Field>> mFields;
  String mQuery;
  smart_ptr<I_Unknown> mDatabase;
};

}  // namespace

smart_ptr<zsql::I_Cursor> ReadResult(sqlite3_stmt* statement, const String& query, smart_ptr<I_Unknown> database) {
  const int columns = sqlite3_column_count(statement);
  if (columns <= 0) {
    // Without columns there is nothing to keep, but the statement must still be stepped until done
    // to finish its work.
    while (StepRow(statement)) {
    }
    return nullptr;
  }
  auto rows = std::make_shared<ResultRows>();
  while (StepRow(statement)) {
    std::vector<Cell> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(ReadCell(statement, c));
    rows->rows.push_back(std::move(row));
  }
  std::vector<smart_ptr<I_Field>> fields;
  for (int c = 0; c < columns; ++c) {
    // Each field shares ownership of the rows, so one held after the cursor is gone can still read
    // them. The name and declared type are read here, while the statement is still alive.
    fields.emplace_back(new ResultField(rows, static_cast<size_t>(c),
                                        String(sqlite3_column_name(statement, c), -1, "UTF-8"),
                                        CodeOfDeclaredType(sqlite3_column_decltype(statement, c))));
  }
  return smart_ptr<zsql::I_Cursor>(new ResultCursor(std::move(rows), std::move(fields), query, std::move(database)));
}

}  // namespace fbl::kernel
