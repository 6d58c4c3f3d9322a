#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CachedCursor.h"
#include "platform/shared/Value.h"

namespace zrtest {

// The fully cached cursor filled by hand: an in-memory record set for tests of code that
// reads a report's cursor. A null value stands for a cell without a value object.
class MemoryCursor final : public fbl::zsql::ZCON_DataSource_Cursor {
 public:
  MemoryCursor() : ZCON_DataSource_Cursor(nullptr, L"") {}

  MemoryCursor& Column(const std::wstring& name, uint32_t type) {
    AddColumn(name, type);
    return *this;
  }
  // One value per column, in column order.
  MemoryCursor& Row(std::vector<fbl::smart_ptr<fbl::I_Value>> values) {
    for (size_t c = 0; c < mColumns.size(); ++c) mColumns[c].Append(c < values.size() ? values[c] : nullptr);
    ++mRecordCount;
    return *this;
  }
  // The bytes of a column for the next record of that column's byte rows.
  MemoryCursor& Bytes(uint32_t column, std::vector<char> bytes) {
    mColumns[column].AppendBytes(bytes.data(), bytes.size());
    return *this;
  }
};

inline fbl::smart_ptr<fbl::I_Value> TextValue(const std::wstring& text) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(text);
  return value;
}
inline fbl::smart_ptr<fbl::I_Value> LongValue(int32_t number) {
  fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueLong();
  value->put_Long(number);
  return value;
}
inline fbl::smart_ptr<fbl::I_Value> DoubleValue(double number) {
  fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueDouble();
  value->put_Double(number);
  return value;
}
// A value object that is SQL NULL.
inline fbl::smart_ptr<fbl::I_Value> NullDouble() { return fbl::CreateValueDouble(); }

}  // namespace zrtest
