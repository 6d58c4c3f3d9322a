#pragma once

#include <cstdint>
#include <string>

#include "include/zreport/ReportLink.h"
#include "platform/shared/BindValues.h"
#include "platform/shared/CursorOptions.h"
#include "platform/shared/Exceptions.h"  // what the operations raise, for callers to catch
#include "platform/shared/Export.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl::zsql {

// Interface ids answered by QueryInterface.
constexpr uint32_t kIID_DataSource = 404;
constexpr uint32_t kIID_DataSourceCursor = 405;

class I_DataSourceCursor;

// A connection that runs queries. The order of the operations is fixed.
class FBL_API I_DataSource : public I_Unknown {
 public:
  virtual const std::wstring& get_DatabaseName() const = 0;
  // Quotes identifiers in this connector's SQL.
  virtual wchar_t get_QuoteChar() const = 0;
  // True when the connector's own engine evaluates report expressions.
  virtual bool get_ExpressionEngineZorvane() const = 0;
  // The marker of bind value `index` (0-based): the connector's prefix and index + 1.
  virtual std::wstring GetBindName(uint64_t index) const = 0;
  virtual I_ReportLink* GetParentReport() = 0;
  // Stores the report without a reference; the report clears it before it goes away.
  virtual void SetParentReport(I_ReportLink* report) = 0;
  // The result with one reference for the caller; null without an open database or result.
  // Failures are logged to the parent report, then raised (fbl::xException family).
  virtual smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location,
                                                  ELockType lockType, ECursorDirection direction,
                                                  smart_ptr<BindValues> binds) = 0;
};

// The result of one query. Columns count from 0, records from 1. Getters never raise for a
// bad column index or a missing value: they give 0, -1, an empty name or an empty text value.
class FBL_API I_DataSourceCursor : public I_Unknown {
 public:
  virtual uint32_t get_ColumnCount() const = 0;
  // Bytes ReadColumnData would deliver for the column in the current record.
  virtual uint32_t get_ColumnDataSize(uint32_t column) const = 0;
  // Letter case is ignored (towupper on both sides); -1 when no column has the name.
  virtual int32_t get_ColumnIndex(const std::wstring& name) const = 0;
  virtual const std::wstring& get_ColumnName(uint32_t column) const = 0;
  // The value-type code (fbl::VALUE_TYPE); 0 for no such column.
  virtual uint32_t get_ColumnType(uint32_t column) const = 0;
  virtual smart_ptr<const I_Value> get_ColumnValue(uint32_t column) = 0;
  // false, 0.0 and "" for a missing or null value.
  virtual bool get_ColumnValueBool(uint32_t column) const = 0;
  virtual double get_ColumnValueDouble(uint32_t column) const = 0;
  virtual std::wstring get_ColumnValueString(uint32_t column) = 0;
  virtual ECursorDirection get_CursorDirection() = 0;
  virtual ECursorLocation get_CursorLocation() = 0;
  virtual ELockType get_CursorLockType() = 0;
  // The data source that made the cursor, with a new reference.
  virtual smart_ptr<I_DataSource> get_DataSource() = 0;
  virtual uint32_t get_Position() const = 0;
  virtual void put_Position(uint32_t position) = 0;
  virtual std::wstring get_Query() = 0;
  virtual uint32_t get_RecordCount() const = 0;
  virtual bool FirstRecord() = 0;
  virtual bool NextRecord() = 0;
  // Copies at most `size` bytes of the column in the current record; returns how many.
  virtual uint32_t ReadColumnData(uint32_t column, char* buffer, uint32_t size) = 0;
};

}  // namespace fbl::zsql
