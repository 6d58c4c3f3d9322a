/*
 * Fills a SQLite file from the fixture script on construction, then opens it through any of three
 * connectors, so the same rows can be read by each. The free functions run a query on such a
 * source and read cells or whole columns from its cursor. The file lives in the object's temporary
 * folder, so keep the object while its sources are in use.
 */
#include "support/SalesDatabase.h"

#include "include/zreport/DataSourceFactories.h"
#include "support/OdbcConfig.h"
#include "support/SqliteFile.h"

namespace zrtest {

SalesDatabase::SalesDatabase() {
  const std::filesystem::path file = mDir.file("sales.db");
  RunSql(file, ReadFile(std::filesystem::path(ZR_TEST_FIXTURES) / "engine" / "sales.sql"));
  mPath = file.wstring();
}

fbl::smart_ptr<fbl::zsql::I_DataSource> SalesDatabase::OpenSQLite() const {
  return fbl::zsql::Create_DataSource_zSQLite_local(mPath);
}

fbl::smart_ptr<fbl::zsql::I_DataSource> SalesDatabase::OpenNative() const {
  return fbl::zsql::Create_DataSource_Zorvane(mPath);
}

fbl::smart_ptr<fbl::zsql::I_DataSource> SalesDatabase::OpenOdbc() const {
  // Must come before the connection, which finds the file only through the "sales" entry written
  // here.
  UseOdbcDataSources({{"sales", kSqliteOdbcDriver, {{"Database", std::filesystem::path(mPath).string()}}}});
  return fbl::zsql::Create_DataSource_ODBC(L"sales", L"", L"");
}

fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> Select(fbl::zsql::I_DataSource& source, const std::wstring& query,
                                                     fbl::smart_ptr<fbl::zsql::BindValues> binds) {
  return source.SqlSelect(query, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess,
                          std::move(binds));
}

std::string Bytes(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column) {
  std::string bytes(cursor.get_ColumnDataSize(column), '\0');
  // Shrinks the buffer to the count the read returns, so no padding zeros remain when it is less
  // than the announced size.
  bytes.resize(cursor.ReadColumnData(column, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

std::vector<std::wstring> Column(fbl::zsql::I_DataSourceCursor& cursor, const std::wstring& name) {
  std::vector<std::wstring> values;
  const int32_t column = cursor.get_ColumnIndex(name);
  // An unknown column gives an empty list, just as a cursor without records does.
  if (column < 0) return values;
  // Moves the caller's cursor: it starts again from the first record and runs until there is no
  // next one.
  for (bool more = cursor.FirstRecord(); more; more = cursor.NextRecord()) {
    values.push_back(cursor.get_ColumnValueString(static_cast<uint32_t>(column)));
  }
  return values;
}

}  // namespace zrtest
