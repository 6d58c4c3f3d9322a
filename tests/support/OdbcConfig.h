#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zrtest {

// The ODBC drivers the project's packages install, by the names the test configuration gives them.
constexpr const char* kSqliteOdbcDriver = "ZR SQLite3";
constexpr const char* kPostgresOdbcDriver = "ZR PostgreSQL Unicode";
constexpr const char* kMariaDbOdbcDriver = "ZR MariaDB Unicode";

// One data source name of odbc.ini: its driver and its keys.
struct OdbcDataSource {
  std::string name;
  std::string driver;
  std::vector<std::pair<std::string, std::string>> keys;
};

// Points this process's ODBC driver manager at a configuration of its own: odbcinst.ini with
// the drivers above (found by path, so nothing of /etc is read) and odbc.ini with the data
// sources, in a temporary folder removed when the process ends. unixODBC reads ODBCSYSINI
// once per process, so the folder stays the same; call it before the first connection.
void UseOdbcDataSources(const std::vector<OdbcDataSource>& sources);

}  // namespace zrtest
