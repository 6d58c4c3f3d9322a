#pragma once

#include <string>

#include "include/zreport/DataSource.h"
#include "include/zreport/Project.h"
#include "platform/shared/Export.h"

namespace fbl::zsql {

// The data source a connection URL names, through the connector of its scheme (compared
// case-sensitively): "mssql://", "mysql://", "odbc://", "postgresql://", "zserver://" and
// "zsqlite_server://" take key=value pairs (see ParseURL), "sqlite://", "zsqlite_local://" and
// "zorvane://" a database file path. Pairs may ask for an SSH tunnel (ssh=true, see
// PrepareSSHTunnelIfNeed). The project (may be null) lends a server project's shared
// connection to "zserver://" and "zsqlite_server://". readOnly opens the data so that no query
// can change it (a file that does not exist is an error then, not a new empty database).
// An unknown scheme raises xReportError 611592 with the text before "://"; a port or time-out
// that is not a number in its range raises 611604 naming the key.
FBL_API smart_ptr<I_DataSource> CreateDataSourceFromURL(const std::wstring& url, I_ZProjectEx* project,
                                                        bool readOnly = false);

}  // namespace fbl::zsql
