#pragma once

#include <string>

#include "include/zreport/DataSource.h"

namespace zrhost {

// A data source for "postgresql://PAIRS" or "mysql://PAIRS", where PAIRS are the library's
// key=value connection pairs (host=127.0.0.1 port=5432 user=u password=p dbname=d), opened
// so that the queries only read; null for any other URL. With ssh=true the connection goes
// through an SSH tunnel (see PrepareSSHTunnelIfNeed). Raises the tunnel's or the connector's
// error when it cannot connect.
fbl::smart_ptr<fbl::zsql::I_DataSource> OpenServerSource(const std::string& url);

}  // namespace zrhost
