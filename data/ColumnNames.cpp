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
  const auto column = static_cast<int32_t>(mNames.size());
  const auto [upper, added] = mIndex.try_emplace(UpperCaseName(name), column);
  if (!added) {
    // A twin by letter case: the names that found the earlier column find this one now.
    for (auto& entry : mExact) {
      if (entry.second == upper->second) entry.second = column;
    }
    upper->second = column;
  }
  mExact[name] = column;
  mNames.push_back(std::move(name));
}

int32_t ColumnNames::IndexOf(const std::wstring& name) const {
  // Looked up per record (summaries): a name as the query spells it is found as it is, and
  // a short one in another case is upper-cased on the stack.
  if (const auto exact = mExact.find(name); exact != mExact.end()) return exact->second;
  constexpr size_t kShort = 64;
  if (name.size() > kShort) {
    const auto found = mIndex.find(UpperCaseName(name));
    return found == mIndex.end() ? -1 : found->second;
  }
  wchar_t upper[kShort];
  for (size_t i = 0; i < name.size(); ++i) upper[i] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(name[i])));
  const auto found = mIndex.find(std::wstring_view(upper, name.size()));
  return found == mIndex.end() ? -1 : found->second;
}

const std::wstring& ColumnNames::NameAt(uint32_t column) const {
  return column < mNames.size() ? mNames[column] : LT::GetEmptyString();
}

}  // namespace fbl::zsql
