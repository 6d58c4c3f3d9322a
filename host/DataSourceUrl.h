#pragma once

#include <string>

#include "include/zreport/DataSource.h"

namespace zrhost {

// A data source for "sqlite://PATH", "zsqlite_local://PATH", "zorvane://PATH" or a bare path
// of a SQLite file, opened only to read. The file must exist: a connector would make an
// empty database instead.
// "postgresql://" and "mysql://" reach servers (host/ServerSources.h); other schemes raise
// HostError.
fbl::smart_ptr<fbl::zsql::I_DataSource> OpenDataSource(const std::string& url);

}  // namespace zrhost
