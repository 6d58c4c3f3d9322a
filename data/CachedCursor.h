#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CellColumn.h"
#include "data/CellTexts.h"
#include "data/ColumnNames.h"
#include "data/CursorBase.h"

namespace fbl::zsql {

// A query result held entirely in memory. The connectors' cursors derive from it and fill
// the protected members while they are constructed; afterwards only the position moves.
//
// Every read takes row position-1 when it exists and the last row otherwise, so a cursor that
// was never moved, or was moved past the end, reads its last record. Field texts are read
// through ReadCellText: a cursor that changes what get_ColumnValue gives changes it alike.
class ZCON_DataSource_Cursor : public DataSourceCursor_imp, public I_ZCellTexts {
 public:
  ZCON_DataSource_Cursor(smart_ptr<I_DataSource> dataSource, const std::wstring& query);
  ~ZCON_DataSource_Cursor() override;

  uint32_t get_ColumnCount() const override { return mNames.Count(); }
  uint32_t get_ColumnDataSize(uint32_t column) const override;
  int32_t get_ColumnIndex(const std::wstring& name) const override;
  const std::wstring& get_ColumnName(uint32_t column) const override;
  uint32_t get_ColumnType(uint32_t column) const override;
  smart_ptr<const I_Value> get_ColumnValue(uint32_t column) override;
  ECursorDirection get_CursorDirection() override { return kRandomAccess; }
  ECursorLocation get_CursorLocation() override { return kLocationClient; }
  ELockType get_CursorLockType() override { return kLockReadOnly; }
  smart_ptr<I_DataSource> get_DataSource() override { return mDataSource; }
  uint32_t get_Position() const override { return mPosition; }
  void put_Position(uint32_t position) override { mPosition = position; }
  std::wstring get_Query() override { return mQuery; }
  uint32_t get_RecordCount() const override { return mRecordCount; }
  bool FirstRecord() override;
  bool NextRecord() override;
  uint32_t ReadColumnData(uint32_t column, char* buffer, uint32_t size) override;
  // Also answers I_ZCellTexts::kInterfaceId.
  void* QueryInterface(uint32_t id) const override;
  bool ReadCellText(uint32_t column, std::wstring& out) const override;

 protected:
  // One per column: a value per record (an element may be null), and for columns whose
  // bytes are kept a byte row per record.
  using Column = ZCellColumn;

  // Appends a column; a later column with the same upper-cased name takes over the name.
  void AddColumn(const std::wstring& name, uint32_t type);

  smart_ptr<I_DataSource> mDataSource;
  ColumnNames mNames;
  std::vector<uint32_t> mTypes;
  std::vector<Column> mColumns;
  uint32_t mPosition = 0;
  std::wstring mQuery;
  uint32_t mRecordCount = 0;

 private:
  // The selected row's bytes; false when the column keeps none.
  bool SelectedBytes(uint32_t column, std::string_view& bytes) const;
  // Row position-1 of a list of `count` rows, else the last one; count must not be 0.
  size_t SelectRow(size_t count) const;
};

}  // namespace fbl::zsql
