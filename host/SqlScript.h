#pragma once

#include <string>
#include <vector>

namespace zrhost {

// The statements of an SQL script, each without its ';'. A ';' inside quotes ('...', "...",
// `...`, [...]) or a comment (-- to the end of the line, /* ... */) ends nothing; statements
// that are only blanks and comments are left out.
std::vector<std::string> SplitSqlScript(const std::string& script);

}  // namespace zrhost
