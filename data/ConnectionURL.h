#pragma once

#include <cstddef>
#include <string>

#include "include/zreport/ConnectionURL.h"

namespace fbl::zsql {

// The key in the first `length` characters of `rest` (those before its '='), lower-cased.
std::wstring ReadConnectionKey(const std::wstring& rest, size_t length);

struct ConnectionValue {
  std::wstring text;
  bool found = false;  // an opening quote was seen or a character was taken
  size_t last = 0;     // index in the rest of the value's last character
};
// The value at the front of `rest`.
ConnectionValue ReadConnectionValue(const std::wstring& rest);

// Folds an alternative key form onto its name ("db" -> "dbname").
void NormalizeConnectionKey(std::wstring& key);

}  // namespace fbl::zsql
