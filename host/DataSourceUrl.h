#pragma once

#include <string>

#include "include/zreport/DataSource.h"

namespace zrhost {

// The data source of --data: a connection URL through the library's dispatch (every scheme
// it knows), or a bare path of a SQLite file. It is opened only to read: a render never
// changes its data, and a file that does not exist is an error. An unknown scheme raises
// HostError naming it.
fbl::smart_ptr<fbl::zsql::I_DataSource> OpenDataSource(const std::string& url);

}  // namespace zrhost
