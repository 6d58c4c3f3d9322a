#pragma once

#include <cstdint>
#include <string>

namespace fbl::zsql {

// A cursor that can give a column's text for the current record without making a value
// object for it; asked for through QueryInterface. The text is the one the column's value
// would give through get_String.
class I_ZCellTexts {
 public:
  static constexpr uint32_t kInterfaceId = 2215;

  // False when the record's value is a null pointer (no text at all).
  virtual bool ReadCellText(uint32_t column, std::wstring& out) const = 0;

 protected:
  ~I_ZCellTexts() = default;
};

}  // namespace fbl::zsql
