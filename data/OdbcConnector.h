#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/BindLiterals.h"
#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "data/SqlDialect.h"
#include "platform/shared/DateTime.h"

namespace fbl::zsql {

// The data source over an ODBC driver manager (unixODBC) and whatever driver a data source
// name stands for. It connects in its constructor and runs each statement into a fully cached
// cursor. Bind values are written into the query as literals; a MySQL-family driver gets
// literals that stay sound whether or not the session treats backslashes as escapes. Text
// crosses the driver manager as 16-bit SQLWCHAR, converted at every call.
class FBL_API ZCON_DataSource_ODBC final : public DataSource_imp {
 public:
  // Connects to the data source name with the user and password; a refused connection
  // raises 611604 with the driver's message.
  ZCON_DataSource_ODBC(const std::wstring& dataSourceName, const std::wstring& user, const std::wstring& password);
  ~ZCON_DataSource_ODBC() override;

  const std::wstring& get_DatabaseName() const override { return mDatabaseName; }
  // The driver's identifier quote (the backquote of MySQL drivers), '"' when it names none.
  wchar_t get_QuoteChar() const override { return mQuoteChar; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'$', index); }
  // The dialect of the server the driver names.
  SqlDialect get_Dialect() const { return mDialect; }
  // Makes the session refuse every write, where the server has a switch for that (PostgreSQL,
  // MySQL and MariaDB, SQLite); false, and the session as it was, where it has none.
  bool RestrictToReading();
  // A cursor over the first result set that has columns, null for a statement without one;
  // a refused statement is logged to the parent report and raises 611604.
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;

 private:
  void* mEnvironment = nullptr;
  void* mConnection = nullptr;
  std::wstring mDatabaseName;
  std::wstring mProduct;  // SQL_DBMS_NAME
  wchar_t mQuoteChar = L'"';
  SqlDialect mDialect = SqlDialect::kStandard;
  const I_LiteralStyle* mLiterals = &StandardLiteralStyle();
};

class FBL_API ZCON_DataSource_ODBCCursor final : public ZCON_DataSource_Cursor {
 public:
  // Takes over the executed statement, reads all its rows and frees it; a driver failure
  // while reading raises 611604 with the driver's message.
  ZCON_DataSource_ODBCCursor(smart_ptr<I_DataSource> dataSource, void* statement, const std::wstring& query);
  ~ZCON_DataSource_ODBCCursor() override;

 protected:
  void CacheData();
  void CacheRecords();

 private:
  void CacheRow(const smart_ptr<I_Value>& empty, const DTFormat& format);

  void* mStatement;  // only while the rows are read
  std::vector<uint16_t> mOdbcColumns;  // the driver's column number of each cached column
  std::vector<size_t> mPieceUnits;     // per column, the units one SQLGetData call reads
  std::vector<bool> mDecimals;         // per column, NUMERIC or DECIMAL: kept digit for digit
  std::vector<bool> mBits;             // per column, SQL_BIT: read as a bit, not as text
};

// The value-type code of a column of this ODBC SQL type.
uint32_t CodeOfOdbcType(int32_t sqlType);

// How many units (SQLWCHAR or bytes) one read of a column of this reported size takes, the
// terminator included: sizes count characters, 0 stands for 32, at least 10, and the piece
// is capped (LONGTEXT reports 2^32-1), since longer values are read in several pieces.
size_t OdbcPieceUnits(uint64_t columnSize);
constexpr size_t kOdbcMaxPieceUnits = 8192;

}  // namespace fbl::zsql
