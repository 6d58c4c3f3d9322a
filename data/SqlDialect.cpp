/*
 * Settles which SQL dialect applies, either from the run-time type of a data source or from a
 * server's product name. For this library's connectors the class itself decides, except for ODBC,
 * where the object is asked because one class can front different servers. Other sources are told
 * apart by their quote character alone.
 */
#include "data/SqlDialect.h"

#include <cwctype>

#include "data/MSSQLConnector.h"
#include "data/MySQLConnector.h"
#include "data/OdbcConnector.h"
#include "data/PostgreConnector.h"

namespace fbl::zsql {

SqlDialect DialectOf(const I_DataSource& source) {
  if (const auto* odbc = dynamic_cast<const ZCON_DataSource_ODBC*>(&source)) return odbc->get_Dialect();
  if (dynamic_cast<const ZCON_DataSource_Postgre*>(&source)) return SqlDialect::kPostgreSQL;
  if (dynamic_cast<const ZCON_DataSource_MySQL*>(&source)) return SqlDialect::kMySQL;
  if (dynamic_cast<const ZCON_DataSource_MSSQL*>(&source)) return SqlDialect::kSqlServer;
  // Names quoted with '`' are MySQL's, where a backslash in a quoted text may be an escape:
  // standard quoting would let a value break out there.
  return source.get_QuoteChar() == L'`' ? SqlDialect::kMySQL : SqlDialect::kStandard;
}

SqlDialect DialectOf(const I_DataSource* source) { return source ? DialectOf(*source) : SqlDialect::kStandard; }

bool RunsStatementBatches(const I_DataSource& source) {
  return dynamic_cast<const ZCON_DataSource_MySQL*>(&source) != nullptr;
}

SqlDialect DialectOfProduct(const std::wstring& dbmsName) {
  std::wstring upper = dbmsName;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  auto has = [&upper](const wchar_t* word) { return upper.find(word) != std::wstring::npos; };
  // The order matters because the search accepts a match anywhere in the name: "MySQL Server"
  // becomes "MYSQL SERVER", which also contains "SQL SERVER".
  if (has(L"MYSQL") || has(L"MARIADB")) return SqlDialect::kMySQL;
  if (has(L"POSTGRES")) return SqlDialect::kPostgreSQL;
  if (has(L"SQL SERVER")) return SqlDialect::kSqlServer;
  return SqlDialect::kStandard;
}

}  // namespace fbl::zsql
