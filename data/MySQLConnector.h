#pragma once

#include <cstdint>
#include <string>

#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "include/zreport/ConnectionURL.h"

struct st_mysql;
struct st_mysql_res;

namespace fbl::zsql {

// The data source over MariaDB Connector/C, for MySQL and MariaDB servers. Bind values are
// written into the query as literals escaped by the client library for the session's mode;
// every result becomes a fully cached cursor. Connecting and querying run with the engine
// lock released completely. A lost connection is not reopened behind the caller's back.
class FBL_API ZCON_DataSource_MySQL final : public DataSource_imp {
 public:
  // Keys: "dbname" (required: 533764), "host", "user", "password", "port" (3306), "socket"
  // (then the socket protocol), "timeout" (connect time-out in seconds), "ssl" exactly "true"
  // for TLS with the server certificate verified, "ssl_key_path", "ssl_cert_path",
  // "ssl_ca_path". A failed connection raises 611604 with the library's error text.
  explicit ZCON_DataSource_MySQL(const ConnectionParams& params);
  ~ZCON_DataSource_MySQL() override;

  const std::wstring& get_DatabaseName() const override { return mDatabaseName; }
  wchar_t get_QuoteChar() const override { return L'`'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'$', index); }
  // The first result set of the statements, null when none gives one; a refused statement
  // is logged to the parent report and raises 611604.
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;

 private:
  st_mysql* mConnection = nullptr;
  std::wstring mDatabaseName;
};

class FBL_API ZCON_DataSource_MySQLCursor final : public ZCON_DataSource_Cursor {
 public:
  // Reads the whole stored result and frees it.
  ZCON_DataSource_MySQLCursor(smart_ptr<I_DataSource> dataSource, st_mysql* connection, st_mysql_res* result,
                              const std::wstring& query);
  ~ZCON_DataSource_MySQLCursor() override;

 protected:
  void CacheData();
  void CacheRecords();

 private:
  st_mysql* mConnection;
  st_mysql_res* mResult;
};

// The value-type code of a result field: its type, flags and character set number.
uint32_t CodeOfMySQLField(uint32_t type, uint32_t flags, uint32_t charset);

// The connect time-out in seconds: "timeout", else the default; 0 waits as long as the system does.
// A "timeout" that is no whole number of 0 to 65535 raises 611604.
unsigned int MySQLConnectTimeout(const ConnectionParams& params);

// "Error( <number> ) <state>: "<message>"", the library's text for a failure.
std::wstring MySQLErrorText(st_mysql* connection);

}  // namespace fbl::zsql
