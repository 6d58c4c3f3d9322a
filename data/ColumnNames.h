#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fbl::zsql {

// A copy of the name upper-cased character by character with towupper.
std::wstring UpperCaseName(const std::wstring& name);

// The column names of a cursor, found again without regard to letter case: a later column
// whose upper-cased name equals an earlier one's takes the name over.
class ColumnNames {
 public:
  void Add(std::wstring name);
  uint32_t Count() const { return static_cast<uint32_t>(mNames.size()); }
  // -1 when no column has the name.
  int32_t IndexOf(const std::wstring& name) const;
  // The empty text past the last column.
  const std::wstring& NameAt(uint32_t column) const;

 private:
  std::vector<std::wstring> mNames;
  std::map<std::wstring, int32_t, std::less<>> mIndex;  // upper-cased name -> column
  std::map<std::wstring, int32_t> mExact;                // each name as added -> the column it finds
};

}  // namespace fbl::zsql
