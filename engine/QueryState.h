#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "include/zreport/DataSource.h"
#include "platform/shared/BindValues.h"
#include "platform/shared/CursorOptions.h"

struct ZAreaRecord;

// A group or sort field: a column name and its direction.
struct ZSortField {
  std::wstring name;
  bool ascending = true;
};

// A report parameter. Kinds: 0 boolean, 4 integer, 5 decimal number, 6 text; the others are
// taken as text where a value goes into a query.
struct ZParameter {
  static constexpr uint32_t kBoolean = 0;
  static constexpr uint32_t kInteger = 4;
  static constexpr uint32_t kDecimal = 5;
  static constexpr uint32_t kText = 6;

  uint32_t kind = kText;
  std::wstring value;
};

// Parameters by name (case-sensitive); a parameter once set stays.
using ZParameterMap = std::map<std::wstring, ZParameter>;
// Computed columns: column name to SQL expression, in name order.
using ZComputedColumns = std::map<std::wstring, std::wstring>;

// One group of the report: its field, the field's column in the main cursor (-1 when the
// cursor lacks it) and the bands that open and close it.
struct ZGroupRecord {
  std::wstring field;
  int32_t column = -1;
  ZAreaRecord* header = nullptr;
  ZAreaRecord* footer = nullptr;
};

// The report's query and its cursor.
struct ZQueryState {
  fbl::smart_ptr<fbl::zsql::BindValues> binds;  // given by the report's creator
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor;
  fbl::smart_ptr<fbl::zsql::I_DataSource> dataSource;
  bool dirty = false;  // the main query must run again before the cursor is used
  std::wstring mainQuery;      // cleaned, macros not substituted
  std::wstring parameterText;  // the parameters of a data binding
  fbl::zsql::ECursorLocation location = fbl::zsql::kLocationClient;
  fbl::zsql::ELockType lockType = fbl::zsql::kLockReadOnly;
  fbl::zsql::ECursorDirection direction = fbl::zsql::kRandomAccess;
  // The text of every bind value the cursor was opened with, so a changed value runs the
  // query again although its text stays the same.
  std::vector<std::wstring> cursorBinds;

  std::vector<ZSortField> groupFields;
  std::vector<ZSortField> sortFields;
  std::wstring orderBy;  // quoted group fields, then sort fields
  std::vector<ZGroupRecord> groups;

  int32_t computedCounter = 0;
  ZComputedColumns computedColumns;
  ZParameterMap parameters;
  // PDF document metadata: UTF-8 keys and values.
  std::map<std::string, std::string> xmpMetadata;
};
