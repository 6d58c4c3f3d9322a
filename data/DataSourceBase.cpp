/*
 * Builds one-based bind markers from zero-based indexes: '$' with 0 gives "$1".
 */
#include "data/DataSourceBase.h"

namespace fbl::zsql {

std::wstring MakeBindName(wchar_t prefix, uint64_t index) {
  return std::wstring(1, prefix) + std::to_wstring(index + 1);
}

}  // namespace fbl::zsql
