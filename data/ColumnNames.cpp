#include "data/ColumnNames.h"

#include <cwctype>

#include "LT/text/LString.h"

namespace fbl::zsql {

std::wstring UpperCaseName(const std::wstring& name) {
  std::wstring upper(name);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return upper;
}

void ColumnNames::Add(std::wstring name) {
  mIndex[UpperCaseName(name)] = static_cast<int32_t>(mNames.size());
  mNames.push_back(std::move(name));
}

int32_t ColumnNames::IndexOf(const std::wstring& name) const {
  const auto found = mIndex.find(UpperCaseName(name));
  return found == mIndex.end() ? -1 : found->second;
}

const std::wstring& ColumnNames::NameAt(uint32_t column) const {
  return column < mNames.size() ? mNames[column] : LT::GetEmptyString();
}

}  // namespace fbl::zsql
