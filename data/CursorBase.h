#pragma once

#include <string>

#include "data/SingleInterface.h"
#include "include/zreport/DataSource.h"

namespace fbl::zsql {

// What every cursor shares: counting, the interface table (id 405) and the converting
// getters, which read the cursor's own get_ColumnValue under the engine lock.
class DataSourceCursor_imp : public SingleInterface_imp<I_DataSourceCursor, kIID_DataSourceCursor> {
 public:
  bool get_ColumnValueBool(uint32_t column) const override;
  double get_ColumnValueDouble(uint32_t column) const override;
  std::wstring get_ColumnValueString(uint32_t column) override;

 private:
  smart_ptr<const I_Value> ValueOf(uint32_t column) const;
};

}  // namespace fbl::zsql
