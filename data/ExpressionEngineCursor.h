#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/CursorBase.h"
#include "platform/kernel/SqlDatabase.h"

namespace fbl::zsql {

// Shows a cursor's columns unchanged and adds one column per report expression, for data
// sources whose own SQL cannot evaluate them. Each record reached is copied into the one-row
// table "#tmp_expression_table" of an in-memory database, where one SELECT evaluates all
// expressions over it.
class ZCON_DataSource_ExpressionEngineCursor final : public DataSourceCursor_imp {
 public:
  // expressions: column name -> SQL expression; the columns come in name order.
  ZCON_DataSource_ExpressionEngineCursor(smart_ptr<I_DataSourceCursor> source,
                                         const std::map<std::wstring, std::wstring>& expressions);
  ~ZCON_DataSource_ExpressionEngineCursor() override;

  // Makes the in-memory table; false when there is no project or source, or it cannot be made.
  bool Init(const smart_ptr<I_Unknown>& project);

  uint32_t get_ColumnCount() const override;
  uint32_t get_ColumnDataSize(uint32_t column) const override;
  int32_t get_ColumnIndex(const std::wstring& name) const override;
  const std::wstring& get_ColumnName(uint32_t column) const override;
  uint32_t get_ColumnType(uint32_t column) const override;
  smart_ptr<const I_Value> get_ColumnValue(uint32_t column) override;
  ECursorDirection get_CursorDirection() override;
  ECursorLocation get_CursorLocation() override;
  ELockType get_CursorLockType() override;
  smart_ptr<I_DataSource> get_DataSource() override { return mDataSource; }
  uint32_t get_Position() const override { return mSource ? mSource->get_Position() : 0; }
  void put_Position(uint32_t position) override;
  std::wstring get_Query() override { return mSource ? mSource->get_Query() : std::wstring(); }
  uint32_t get_RecordCount() const override { return mSource ? mSource->get_RecordCount() : 0; }
  bool FirstRecord() override;
  bool NextRecord() override;
  uint32_t ReadColumnData(uint32_t column, char* buffer, uint32_t size) override;

 private:
  uint32_t SourceColumns() const { return mSource ? mSource->get_ColumnCount() : 0; }
  // The result field of expression column `column`, or null.
  I_Field* ExpressionField(uint32_t column) const;
  void EvaluateRow();
  void CopyRow();
  void CollectFields();
  // Writes a problem to the report's log, once in the cursor's life.
  void LogOnce(I_ReportLink* report, const std::wstring& text, bool withQuery);

  smart_ptr<I_Cursor> mResult;
  smart_ptr<I_SqlDatabase> mDatabase;
  smart_ptr<I_Table> mTable;
  smart_ptr<I_DataSource> mDataSource;
  smart_ptr<I_DataSourceCursor> mSource;
  std::vector<smart_ptr<I_Field>> mResultFields;
  bool mLogged = false;
  std::vector<std::wstring> mAliases;  // the names upper-cased, in name order
  std::wstring mSelect;
};

// The source cursor with the expression columns added; null when they cannot be evaluated
// (no project, no source, or no in-memory database). The project is only checked for null.
smart_ptr<I_DataSourceCursor> CreateExpressionEngineCursor(smart_ptr<I_Unknown> project,
                                                           smart_ptr<I_DataSourceCursor> source,
                                                           const std::map<std::wstring, std::wstring>& expressions);

}  // namespace fbl::zsql
