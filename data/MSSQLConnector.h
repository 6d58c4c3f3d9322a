#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "LT/text/LString.h"

struct tds_dblib_dbprocess;

namespace fbl::zsql {

// The data source over FreeTDS's db-lib for SQL Server (TDS 7.4). It connects in its
// constructor through an interfaces file of its own, made with mkstemp and removed as soon as
// the connection is open (it never holds the password). Encryption is always requested, and a
// source that requires it refuses a server that offers none. Bind values are pasted as SQL
// Server literals (N'...', 0x...); every result becomes a fully cached cursor. The db-lib
// handlers are process-wide: they are installed once and never removed, and each message
// goes to the source its connection belongs to.
class FBL_API ZCON_DataSource_MSSQL final : public DataSource_imp {
 public:
  // "host\instance" names an instance; an empty port is 1433. A failure raises 611604 with
  // the server's or db-lib's message.
  ZCON_DataSource_MSSQL(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                        const std::wstring& database, const std::wstring& port, uint16_t timeout, int32_t dataLimit,
                        bool requireEncryption = false);
  ~ZCON_DataSource_MSSQL() override;

  const std::wstring& get_DatabaseName() const override { return mDatabaseName; }
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'$', index); }
  // A cursor over the first result set with columns (the rest are read and dropped), one
  // without columns when no statement gives any; a failure raises 611604 with the message.
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;
  // Replaces the pending error text; the handlers call it for this source's connection.
  void LogError(const LT::LString& text) { mLastError = text; }
  // The server cuts text and byte values at the data limit (SET TEXTSIZE) without a word: a
  // value of `bytes` as the server counts them that reaches it is said once per column in the
  // parent report's log.
  void NoteValueSize(const std::wstring& column, uint64_t bytes);

 private:
  [[noreturn]] void RaisePending(const std::wstring& fallback);

  tds_dblib_dbprocess* mConnection = nullptr;
  std::wstring mDatabaseName;
  std::wstring mLastError;
  int32_t mDataLimit;
  std::set<std::wstring> mColumnsAtLimit;  // said in the log already
};

class FBL_API ZCON_DataSource_MSSQLCursor final : public ZCON_DataSource_Cursor {
 public:
  // Reads the results of the executed batch.
  ZCON_DataSource_MSSQLCursor(smart_ptr<I_DataSource> dataSource, tds_dblib_dbprocess* connection,
                              const std::wstring& query);

 protected:
  void CacheData();
  void CacheRecords();

 private:
  tds_dblib_dbprocess* mConnection;
  std::vector<bool> mWideTexts;  // per column: the server holds it in UTF-16 (nchar, nvarchar, ntext)
};

// The interfaces text (freetds.conf syntax) of a connection: section "ZReport_Connection",
// TDS 7.4, the encryption asked for. No password. A value with a line break or a control
// character raises 611604: it would write lines of its own into the file.
std::string MSSQLInterfacesText(const std::wstring& host, const std::wstring& port, const std::wstring& database,
                                uint16_t timeout, bool requireEncryption);

// The texts the handlers record, empty for what they ignore: db-lib's errors and the
// server's messages.
std::wstring DbLibErrorText(int severity, int error, int osError, const char* text, const char* osText);
std::wstring DbLibServerText(int severity, const char* text, const char* server, const char* procedure, int line);

// The value-type code of a db-lib column type (dbcoltype).
uint32_t CodeOfDbLibType(int type);

}  // namespace fbl::zsql
