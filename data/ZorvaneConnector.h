#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ColumnNames.h"
#include "data/CursorBase.h"
#include "data/DataSourceBase.h"
#include "platform/client/Connection.h"
#include "platform/kernel/SqlDatabase.h"

namespace fbl::zsql {

// The data source over the native engine: a local database file, a database the caller has
// opened, or a database on a server. Its SQL evaluates report expressions itself.
class ZCON_DataSource_Zorvane final : public DataSource_imp {
 public:
  // A database on a server; the whole constructor holds the global engine lock.
  ZCON_DataSource_Zorvane(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                          const std::wstring& database, uint16_t port, uint16_t timeout, const char* options,
                          bool useSSL);
  // A local database file, which must exist.
  // readOnly: the file is opened only to read, and a query that would write is refused.
  explicit ZCON_DataSource_Zorvane(const std::wstring& path, bool readOnly = false);
  // A database the caller made; it is opened when closed, and then closed again at the end.
  explicit ZCON_DataSource_Zorvane(smart_ptr<I_SqlDatabase> database);
  ~ZCON_DataSource_Zorvane() override;

  const std::wstring& get_DatabaseName() const override;
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return true; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L':', index); }
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;

 private:
  void CloseQuietly();

  smart_ptr<I_SqlDatabase> mDatabase;
  smart_ptr<I_Connection> mConnection;
  bool mOpenedHere = false;
  mutable std::wstring mName;
};

// Its cursor reads values live from the engine's cursor and keeps only the column names.
class ZCON_DataSource_ZorvaneCursor final : public DataSourceCursor_imp {
 public:
  ZCON_DataSource_ZorvaneCursor(smart_ptr<I_DataSource> dataSource, smart_ptr<I_Cursor> cursor,
                                ECursorDirection direction, ECursorLocation location, ELockType lockType);

  uint32_t get_ColumnCount() const override { return static_cast<uint32_t>(mFields.size()); }
  uint32_t get_ColumnDataSize(uint32_t column) const override;
  int32_t get_ColumnIndex(const std::wstring& name) const override;
  const std::wstring& get_ColumnName(uint32_t column) const override;
  uint32_t get_ColumnType(uint32_t column) const override;
  smart_ptr<const I_Value> get_ColumnValue(uint32_t column) override;
  ECursorDirection get_CursorDirection() override { return mDirection; }
  ECursorLocation get_CursorLocation() override { return mLocation; }
  ELockType get_CursorLockType() override { return mLockType; }
  smart_ptr<I_DataSource> get_DataSource() override { return mDataSource; }
  uint32_t get_Position() const override;
  void put_Position(uint32_t position) override;
  std::wstring get_Query() override;
  uint32_t get_RecordCount() const override { return mRecordCount; }
  bool FirstRecord() override;
  bool NextRecord() override;
  uint32_t ReadColumnData(uint32_t column, char* buffer, uint32_t size) override;

 private:
  I_Field* FieldAt(uint32_t column) const;
  I_FldBlob* BytesAt(uint32_t column) const;

  smart_ptr<I_Cursor> mCursor;
  smart_ptr<I_DataSource> mDataSource;
  ColumnNames mNames;  // one per field
  std::vector<smart_ptr<I_Field>> mFields;
  uint32_t mRecordCount = 0;
  ECursorDirection mDirection;
  ECursorLocation mLocation;
  ELockType mLockType;
};

}  // namespace fbl::zsql
