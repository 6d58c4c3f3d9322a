/*
 * Serves a query result from per-column stores in memory, without going back to the data source.
 * Moving changes just mPosition; SelectRow turns it into a row index for values, texts and byte
 * strings, after each reader has checked that its column exists and has rows.
 */
#include "data/CachedCursor.h"

#include <algorithm>
#include <cstring>

namespace fbl::zsql {

ZCON_DataSource_Cursor::ZCON_DataSource_Cursor(smart_ptr<I_DataSource> dataSource, const std::wstring& query)
    : mDataSource(std::move(dataSource)), mQuery(query) {}

ZCON_DataSource_Cursor::~ZCON_DataSource_Cursor() = default;

void ZCON_DataSource_Cursor::AddColumn(const std::wstring& name, uint32_t type) {
  mNames.Add(name);
  mTypes.push_back(type);
  mColumns.emplace_back();
}

size_t ZCON_DataSource_Cursor::SelectRow(size_t count) const {
  // Position 0 becomes -1 and falls to the last row. With 5 rows, position 3 gives row 2, and
  // positions 0 and 9 both give row 4.
  const int64_t row = static_cast<int64_t>(static_cast<int32_t>(mPosition)) - 1;
  return (row >= 0 && static_cast<uint64_t>(row) < count) ? static_cast<size_t>(row) : count - 1;
}

bool ZCON_DataSource_Cursor::SelectedBytes(uint32_t column, std::string_view& bytes) const {
  // Byte rows are counted apart from values, so a column with values may still have none here.
  if (column >= mColumns.size() || mColumns[column].ByteRowCount() == 0) return false;
  const Column& rows = mColumns[column];
  bytes = rows.BytesAt(SelectRow(rows.ByteRowCount()));
  return true;
}

uint32_t ZCON_DataSource_Cursor::get_ColumnDataSize(uint32_t column) const {
  std::string_view bytes;
  return SelectedBytes(column, bytes) ? static_cast<uint32_t>(bytes.size()) : 0;
}

int32_t ZCON_DataSource_Cursor::get_ColumnIndex(const std::wstring& name) const { return mNames.IndexOf(name); }

const std::wstring& ZCON_DataSource_Cursor::get_ColumnName(uint32_t column) const { return mNames.NameAt(column); }

uint32_t ZCON_DataSource_Cursor::get_ColumnType(uint32_t column) const {
  return column < mTypes.size() ? mTypes[column] : 0;
}

smart_ptr<const I_Value> ZCON_DataSource_Cursor::get_ColumnValue(uint32_t column) {
  if (column >= mColumns.size() || mColumns[column].Count() == 0) {
    return smart_ptr<const I_Value>(new Value_string);
  }
  const Column& values = mColumns[column];
  return values.ValueAt(SelectRow(values.Count()));
}

void* ZCON_DataSource_Cursor::QueryInterface(uint32_t id) const {
  // The cast to the interface comes before the conversion to void*, since that base may lie at
  // another address than the cursor itself.
  if (id == I_ZCellTexts::kInterfaceId) return const_cast<I_ZCellTexts*>(static_cast<const I_ZCellTexts*>(this));
  return DataSourceCursor_imp::QueryInterface(id);
}

bool ZCON_DataSource_Cursor::ReadCellText(uint32_t column, std::wstring& out) const {
  if (column >= mColumns.size() || mColumns[column].Count() == 0) {
    out.clear();  // get_ColumnValue gives an empty text value here
    return true;
  }
  const Column& values = mColumns[column];
  return values.TextAt(SelectRow(values.Count()), out);
}

bool ZCON_DataSource_Cursor::FirstRecord() {
  mPosition = 1;
  return mRecordCount >= 1;
}

bool ZCON_DataSource_Cursor::NextRecord() {
  // The position moves even when the answer is false: with 2 records a third call leaves it at 3.
  ++mPosition;
  return mPosition <= mRecordCount;
}

uint32_t ZCON_DataSource_Cursor::ReadColumnData(uint32_t column, char* buffer, uint32_t size) {
  std::string_view bytes;
  if (!SelectedBytes(column, bytes) || !buffer) return 0;
  // No offset is kept between calls, so a size of 4 on a 10-byte cell gives the first 4 bytes each
  // time.
  const uint32_t count = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size()));
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  return count;
}

}  // namespace fbl::zsql
