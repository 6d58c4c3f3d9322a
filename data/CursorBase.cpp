/*
 * Converts column values for all cursors by way of the derived class's get_ColumnValue. A missing
 * value and an SQL null both read as false, 0.0 or empty text, so callers cannot tell them from
 * real ones here.
 */
#include "data/CursorBase.h"

#include "platform/shared/EngineLock.h"

namespace fbl::zsql {

smart_ptr<const I_Value> DataSourceCursor_imp::ValueOf(uint32_t column) const {
  // get_ColumnValue only reads, but the interface declares it non-const.
  return const_cast<DataSourceCursor_imp*>(this)->get_ColumnValue(column);
}

bool DataSourceCursor_imp::get_ColumnValueBool(uint32_t column) const {
  const smart_ptr<const I_Value> value = ValueOf(column);
  // Taken after the value is fetched, the lock spans the null test and the conversion.
  StGlobalEngineLock lock;
  return value && !value->get_IsNull() && value->get_Boolean();
}

double DataSourceCursor_imp::get_ColumnValueDouble(uint32_t column) const {
  const smart_ptr<const I_Value> value = ValueOf(column);
  StGlobalEngineLock lock;
  return (value && !value->get_IsNull()) ? value->get_Double() : 0.0;
}

std::wstring DataSourceCursor_imp::get_ColumnValueString(uint32_t column) {
  const smart_ptr<const I_Value> value = ValueOf(column);
  StGlobalEngineLock lock;
  return (value && !value->get_IsNull()) ? value->get_String(-1).wstr() : std::wstring();
}

}  // namespace fbl::zsql
