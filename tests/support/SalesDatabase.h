#pragma once

#include <string>
#include <vector>

#include "include/zreport/DataSource.h"
#include "support/TempDir.h"

namespace zrtest {

// A SQLite file with table sales(region, item, amount, paid) from the engine fixtures:
// East 2 rows, North 1, West 3.
class SalesDatabase {
 public:
  SalesDatabase();

  // The SQLite-based engine's connector (cannot evaluate report expressions) and the native
  // engine's (can), both on the file.
  fbl::smart_ptr<fbl::zsql::I_DataSource> OpenSQLite() const;
  fbl::smart_ptr<fbl::zsql::I_DataSource> OpenNative() const;
  // The SQLite ODBC driver on the file, by the data source name "sales" (the process's ODBC
  // configuration then names only it).
  fbl::smart_ptr<fbl::zsql::I_DataSource> OpenOdbc() const;

 private:
  TempDir mDir;
  std::wstring mPath;
};

// Runs a query the way the engine does (client cursor, read-only, random access).
fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> Select(fbl::zsql::I_DataSource& source, const std::wstring& query,
                                                     fbl::smart_ptr<fbl::zsql::BindValues> binds = nullptr);
// The bytes of a cell in the current record, read the way the engine reads them.
std::string Bytes(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column);
// The text of a column in every record, from the first.
std::vector<std::wstring> Column(fbl::zsql::I_DataSourceCursor& cursor, const std::wstring& name);

}  // namespace zrtest
