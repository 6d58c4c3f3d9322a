#pragma once

#include <string>

#include "include/zreport/DataSource.h"

namespace fbl::zsql {

// The SQL a data source's server speaks, where the servers differ in what the engine writes
// for them: literals of a kind (booleans, dates) and what a derived table may hold.
enum class SqlDialect {
  kStandard,    // SQLite and the native engine: dates are texts, booleans 1 and 0
  kPostgreSQL,
  kMySQL,       // MySQL and MariaDB
  kSqlServer,
};

// The dialect of one of this library's connectors; for ODBC, that of the server the driver
// names. A source of the embedder's own is kMySQL when it quotes names with '`', else
// kStandard.
SqlDialect DialectOf(const I_DataSource& source);
// The same, kStandard without a source.
SqlDialect DialectOf(const I_DataSource* source);

// The native MySQL connector sends a query's statements at once and takes the first result
// with rows as the query's, so "SET @n := 0; SELECT ..." is one query there.
bool RunsStatementBatches(const I_DataSource& source);

// The dialect a server's product name (as ODBC's SQL_DBMS_NAME gives it) stands for.
SqlDialect DialectOfProduct(const std::wstring& dbmsName);

}  // namespace fbl::zsql
