#pragma once

#include <string>
#include <vector>

namespace zrhost {

// `zreport sql DATABASE SCRIPT`: runs the statements of the script file ("-": standard input)
// on the SQLite database file, which is made when it does not exist, through the engine's
// own database layer. The exit status of the program.
int RunSqlCommand(const std::vector<std::string>& args);

}  // namespace zrhost
