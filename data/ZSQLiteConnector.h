#pragma once

#include <cstdint>
#include <string>

#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "platform/client/Connection.h"
#include "platform/kernel/SqliteDatabase.h"

namespace fbl::zsql {

// The data source over the SQLite-based engine: a local database file or a database on a
// zSQLite server. Its cursors read the whole result at once.
class ZCON_DataSource_zSQLite final : public DataSource_imp {
 public:
  // A database on a server. Without a connection the data source has no database, and its
  // queries give no cursor.
  ZCON_DataSource_zSQLite(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                          const std::wstring& database, uint16_t port, uint16_t timeout, const char* options,
                          bool useSSL);
  // A local database file, which must exist.
  // readOnly: the file is opened only to read, and a query that would write is refused.
  explicit ZCON_DataSource_zSQLite(const std::wstring& path, bool readOnly = false);
  ~ZCON_DataSource_zSQLite() override;

  const std::wstring& get_DatabaseName() const override;
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'?', index); }
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;

 private:
  smart_ptr<I_SqliteDatabase> mDatabase;
  smart_ptr<I_Connection> mConnection;
  mutable std::wstring mName;
};

class ZCON_DataSource_zSQLiteCursor : public ZCON_DataSource_Cursor {
 public:
  ZCON_DataSource_zSQLiteCursor(smart_ptr<I_DataSource> dataSource, smart_ptr<I_SqliteCursor> cursor);
  ~ZCON_DataSource_zSQLiteCursor() override;

 protected:
  void CacheData();
  void CacheRecords();

 private:
  smart_ptr<I_SqliteCursor> mSqliteCursor;
};

// The value-type code of a column declared with this type text.
uint32_t CodeOfSqliteDeclaredType(const std::wstring& declared);

}  // namespace fbl::zsql
