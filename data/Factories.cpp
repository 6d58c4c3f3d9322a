/*
 * Creates the connectors behind the I_DataSource interface, so that callers need none of the
 * connector headers. Each function passes its arguments to one constructor and returns the new
 * object in a smart_ptr that owns it. Arguments are not checked or changed here, so rules about
 * their values belong in the connector classes.
 */
#include "include/zreport/DataSourceFactories.h"

#include "data/MSSQLConnector.h"
#include "data/MySQLConnector.h"
#include "data/OdbcConnector.h"
#include "data/PostgreConnector.h"
#include "data/ZSQLiteConnector.h"
#include "data/ZorvaneConnector.h"

namespace fbl::zsql {

// The overloads of this name differ only in their arguments: server details, a path, a path with a
// mode, or an open database object. Host, user, password and database share one type, so swapping
// two of them still compiles.
smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& host, const std::wstring& user,
                                                  const std::wstring& password, const std::wstring& database,
                                                  uint16_t port, uint16_t timeout, const char* options, bool useSSL) {
  return smart_ptr<I_DataSource>(
      new ZCON_DataSource_Zorvane(host, user, password, database, port, timeout, options, useSSL));
}

// No mode is passed, so the default is settled by the connector's one-argument constructor.
smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& path) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Zorvane(path));
}

smart_ptr<I_DataSource> Create_DataSource_Zorvane(const std::wstring& path, bool readOnly) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Zorvane(path, readOnly));
}

// The parameter is this function's own reference, so moving it hands that on and leaves the
// caller's pointer intact.
smart_ptr<I_DataSource> Create_DataSource_Zorvane(smart_ptr<I_SqlDatabase> database) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Zorvane(std::move(database)));
}

smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(const std::wstring& path) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_zSQLite(path));
}

smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(const std::wstring& path, bool readOnly) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_zSQLite(path, readOnly));
}

// Takes the same arguments in the same order as the Zorvane server form, but local and server have
// separate names here instead of overloads.
smart_ptr<I_DataSource> Create_DataSource_zSQLite_server(const std::wstring& host, const std::wstring& user,
                                                         const std::wstring& password, const std::wstring& database,
                                                         uint16_t port, uint16_t timeout, const char* options,
                                                         bool useSSL) {
  return smart_ptr<I_DataSource>(
      new ZCON_DataSource_zSQLite(host, user, password, database, port, timeout, options, useSSL));
}

// The map has the type ParseURL returns, so a parsed connection text can be passed straight in.
// Its keys are then lower-case, with short forms such as "db" already folded.
smart_ptr<I_DataSource> Create_DataSource_MySQL(const ConnectionParams& params) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_MySQL(params));
}

smart_ptr<I_DataSource> Create_DataSource_Postgre(const ConnectionParams& params) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Postgre(params));
}

smart_ptr<I_DataSource> Create_DataSource_ODBC(const std::wstring& dataSourceName, const std::wstring& user,
                                               const std::wstring& password) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_ODBC(dataSourceName, user, password));
}

// The port is text here, not a number as in the other server forms, and is passed on unparsed.
smart_ptr<I_DataSource> Create_DataSource_MSSQL(const std::wstring& host, const std::wstring& user,
                                                const std::wstring& password, const std::wstring& database,
                                                const std::wstring& port, uint16_t timeout, int32_t dataLimit,
                                                bool requireEncryption) {
  return smart_ptr<I_DataSource>(
      new ZCON_DataSource_MSSQL(host, user, password, database, port, timeout, dataLimit, requireEncryption));
}

}  // namespace fbl::zsql
