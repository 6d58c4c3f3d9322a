#pragma once

#include <map>
#include <string>

#include "platform/shared/Export.h"

namespace fbl::zsql {

// Connection parameters: lower-case keys of ASCII letters, digits and '_' (possibly empty),
// each with one value.
using ConnectionParams = std::map<std::wstring, std::wstring>;

// Reads the "key=value" pairs that follow a connection URL's scheme, such as
// "host=localhost port=5432 user='it\'s me'". Keys are lower-cased and a few aliases folded
// (connect_timeout, db, pass, passw, pipe); a later pair replaces an earlier one. Values are
// bare (ending at ',', ';', a blank or a tab) or quoted with '...' and \-escapes. Never
// fails: any text gives a map, possibly empty.
FBL_API ConnectionParams ParseURL(const std::wstring& text);

}  // namespace fbl::zsql
