#pragma once

#include <string>

#include "include/zreport/ConnectionURL.h"

namespace fbl::zsql {

// A connection key that turns something on: "true" is on; missing, empty or "false" is off.
// Any other value ("TRUE", "yes", "1") raises 611604 naming it: read as off, a TLS connection
// asked for would be made in the clear without a word.
bool ReadSwitch(const ConnectionParams& params, const std::wstring& key);

}  // namespace fbl::zsql
