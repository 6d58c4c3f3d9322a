/*
 * Builds a SQLite table field by field and fills it record by record. The table and its TableField
 * objects share one PendingRecord: setting a field writes its cell there, and AddRecord binds all
 * the cells to a prepared INSERT. The cells, the fields and the table's columns must therefore
 * keep the same count and order, which CreateField sees to by adding one of each.
 */
#include "platform/kernel/SqliteTable.h"

#include <algorithm>

#include "platform/kernel/ColumnTypes.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/InterfaceTable.h"

namespace fbl::kernel {
namespace {

// A field of the record being prepared.
class TableField final : public Unknown_imp<I_Field>, public I_FldBlob {
 public:
  TableField(std::shared_ptr<PendingRecord> record, size_t column, String name, uint32_t type)
      : mRecord(std::move(record)), mColumn(column), mName(std::move(name)), mType(type) {}

  void* QueryInterface(uint32_t id) const override {
    // Only fields of a byte-code type offer the blob interface; the others answer null.
    if (!IsByteCode(mType)) return nullptr;
    static const INTERFACE_ITEM table[] = {{I_FldBlob::kInterfaceId, InterfaceOffset<I_FldBlob>(this)}, {0, 0}};
    return InterfaceTableQueryInterface(this, table, id);
  }

  const String& get_Name() const override { return mName; }
  uint32_t get_Type() const override { return mType; }
  smart_ptr<I_Value> get_Value() const override { return MakeValue(cell(), mType); }
  // The value is read now: changing it afterwards does not change the record.
  void put_Value(smart_ptr<const I_Value> value) override { cell() = CellOfValue(value.get()); }
  void SetBlank(int32_t, int32_t) override { cell() = Cell(); }

  uint32_t get_DataSize() const override { return static_cast<uint32_t>(cell().bytes.size()); }
  uint32_t ReadData(char* buffer, uint32_t size) const override {
    // Reading starts at the first byte on every call. With 10 bytes stored and a size of 4, the
    // first 4 are copied and 4 is returned; a null buffer gives 0.
    const uint32_t count = std::min<uint32_t>(size, get_DataSize());
    if (buffer) std::copy_n(cell().bytes.data(), count, buffer);
    return buffer ? count : 0;
  }
  void WriteData(const char* buffer, uint32_t size) override {
    Cell& c = cell();
    c.storage = SQLITE_BLOB;
    // A null buffer stores an empty blob, not NULL, because the storage is already set.
    c.bytes.assign(buffer, buffer ? size : 0);
  }

 private:
  // Looked up by index each time, since adding a field can move the vector's cells and would leave
  // a kept reference dangling.
  Cell& cell() const { return mRecord->cells[mColumn]; }

  std::shared_ptr<PendingRecord> mRecord;
  size_t mColumn;
  String mName;
  uint32_t mType;
};

}  // namespace

SqliteTable::SqliteTable(smart_ptr<SqliteSqlDatabase> database, String name, bool temporary)
    : mDatabase(std::move(database)), mName(std::move(name)), mTemporary(temporary) {}

void SqliteTable::Execute(const std::string& sql) const {
  StatementPtr statement = mDatabase->handle().Prepare(String(sql.c_str(), -1, "UTF-8"));
  // Rows are of no interest here; stepping to the end makes sure the statement has run completely.
  while (StepRow(statement.get())) {
  }
}

smart_ptr<I_Field> SqliteTable::CreateField(const String& name, uint32_t type, uint16_t flags,
                                            smart_ptr<I_Unknown> method) {
  if (flags != 0 || method) throw xFeatureError(SQLITE_MISUSE, "Only plain fields can be made here");
  const std::string column = QuoteIdentifier(name) + " " + DeclaredTypeOf(type);
  if (mFields.empty()) {
    // A TEMP table lasts as long as the connection. Later statements give the name without a
    // schema, and SQLite looks among the temporary tables first.
    Execute(std::string(mTemporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + QuoteIdentifier(mName) + " (" +
            column + ")");
  } else {
    Execute("ALTER TABLE " + QuoteIdentifier(mName) + " ADD COLUMN " + column);
  }
  // The kept INSERT has one marker per earlier column, and SQLite refuses two values for a table
  // of three columns. This comes after the SQL has run, so if that throws, no field or cell is
  // added.
  mInsert.reset();
  mPending->cells.emplace_back();
  // The size is read before the field goes in, so the first field gets cell 0.
  mFields.emplace_back(new TableField(mPending, mFields.size(), name, type));
  return mFields.back();
}

void SqliteTable::DeleteAllRecords(smart_ptr<I_Unknown> selection) {
  if (selection) throw xFeatureError(SQLITE_MISUSE, "Deleting a selection of records is not supported");
  // Without fields no table has been created yet, and a DELETE would fail.
  if (!mFields.empty()) Execute("DELETE FROM " + QuoteIdentifier(mName));
}

void SqliteTable::SetBlank(int32_t) {
  // AddRecord does not empty the cells, so without this call the next record repeats any value not
  // set again.
  std::fill(mPending->cells.begin(), mPending->cells.end(), Cell());
}

smart_ptr<I_Field> SqliteTable::get_Field(uint16_t number) const {
  return number >= 1 && number <= mFields.size() ? mFields[number - 1] : nullptr;
}

void SqliteTable::AddRecord() {
  if (mFields.empty()) throw xException(SQLITE_MISUSE, "The table has no fields");
  if (!mInsert) {
    std::string sql = "INSERT INTO " + QuoteIdentifier(mName) + " VALUES (?";
    // The first marker is already in the text, so three fields give VALUES (?, ?, ?).
    for (size_t i = 1; i < mFields.size(); ++i) sql += ", ?";
    mInsert = mDatabase->handle().Prepare(String((sql + ")").c_str(), -1, "UTF-8"));
  }
  // SQLite refuses to bind to a statement that has been stepped and not reset. Old bindings need
  // no clearing, as every marker is bound again below.
  sqlite3_reset(mInsert.get());
  for (size_t i = 0; i < mPending->cells.size(); ++i) BindCell(mInsert.get(), static_cast<int>(i + 1), mPending->cells[i]);
  StepRow(mInsert.get());
}

}  // namespace fbl::kernel
