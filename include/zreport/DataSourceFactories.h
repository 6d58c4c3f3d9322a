#pragma once

#include <cstdint>
#include <string>

#include "include/zreport/ConnectionURL.h"
#include "include/zreport/DataSource.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/Export.h"

namespace fbl::zsql {

// Each factory makes a new data source with a connection of its own and returns it with the
// first reference. A failing constructor's error passes to the caller unchanged.

// The native engine: a database on a server, a local database file, or a database the caller
// has made (opened if it is closed).
FBL_API smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& host, const std::wstring& user,
                                                          const std::wstring& password, const std::wstring& database,
                                                          uint16_t port, uint16_t timeout, const char* options,
                                                          bool useSSL);
FBL_API smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& path);
// A local database file opened only to read: a query that would write is refused before it
// runs (a render must never change its data).
FBL_API smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& path, bool readOnly);
FBL_API smart_ptr<I_DataSource> Create_DataSource_Zorvane(smart_ptr<I_SqlDatabase> database);

// The SQLite-based engine: a local database file, or a database on a zSQLite server.
FBL_API smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(const std::wstring& path);
FBL_API smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(const std::wstring& path, bool readOnly);
FBL_API smart_ptr<I_DataSource> Create_DataSource_zSQLite_server(const std::wstring& host, const std::wstring& user,
                                                                 const std::wstring& password,
                                                                 const std::wstring& database, uint16_t port,
                                                                 uint16_t timeout, const char* options, bool useSSL);

// MySQL or MariaDB, and PostgreSQL, from connection parameters (see ParseURL): "host",
// "port", "user", "password", "dbname" and the connector's own keys.
FBL_API smart_ptr<I_DataSource> Create_DataSource_MySQL(const ConnectionParams& params);
FBL_API smart_ptr<I_DataSource> Create_DataSource_Postgre(const ConnectionParams& params);

// Any database with an ODBC driver, by data source name (odbc.ini), user and password.
FBL_API smart_ptr<I_DataSource> Create_DataSource_ODBC(const std::wstring& dataSourceName, const std::wstring& user,
                                                       const std::wstring& password);

// SQL Server over FreeTDS: "host" or "host\instance", the port as text (empty: 1433), the
// connect time-out in seconds and the largest text or image value in bytes. Encryption is
// requested; with `requireEncryption` a server that offers none is refused.
FBL_API smart_ptr<I_DataSource> Create_DataSource_MSSQL(const std::wstring& host, const std::wstring& user,
                                                        const std::wstring& password, const std::wstring& database,
                                                        const std::wstring& port, uint16_t timeout, int32_t dataLimit,
                                                        bool requireEncryption = false);

}  // namespace fbl::zsql
