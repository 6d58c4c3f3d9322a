#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "include/zreport/ConnectionURL.h"

struct pg_conn;
struct pg_result;

namespace fbl::zsql {

// The data source over libpq. It connects in its constructor and runs queries with real
// server-side parameters ("$1", "$2", ...); every result becomes a fully cached cursor.
// Connecting and querying run with the engine lock released completely.
class FBL_API ZCON_DataSource_Postgre final : public DataSource_imp {
 public:
  // Every entry whose key libpq knows is a connection keyword; "timeout" and "socket" stand
  // for "connect_timeout" and "host", and the SSH tunnel's keys and any other key are left
  // out. A "dbname" entry with an empty value raises 533764; a failed connection 611604
  // with libpq's message.
  explicit ZCON_DataSource_Postgre(const ConnectionParams& params);
  ~ZCON_DataSource_Postgre() override;

  const std::wstring& get_DatabaseName() const override { return mDatabaseName; }
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'$', index); }
  // A cursor for a statement that returns rows, null for one that does not; a refused
  // statement is logged to the parent report and raises 611604 with the server's message.
  smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindValues> binds) override;
  // How many fraction digits the session's money amounts have now.
  int MoneyFractionDigits();

 private:
  pg_result* Execute(const std::string& query, const smart_ptr<BindValues>& binds);
  static void Notice(void* source, const char* message);

  pg_conn* mConnection = nullptr;
  std::wstring mDatabaseName;
};

class FBL_API ZCON_DataSource_PostgreCursor final : public ZCON_DataSource_Cursor {
 public:
  // Reads the whole result; the caller keeps ownership of it and clears it afterwards.
  ZCON_DataSource_PostgreCursor(smart_ptr<I_DataSource> dataSource, const pg_result* result,
                                const std::wstring& query);
  ~ZCON_DataSource_PostgreCursor() override;

  // Decodes a bytea text (escape or hex form).
  void FromHex(const char* text, std::vector<char>& bytes) const;

 protected:
  void CacheData();
  void CacheRecords();

 private:
  const pg_result* mResult;
  std::set<int32_t> mZoneColumns;  // timetz and timestamptz columns
  std::set<int32_t> mMoneyColumns;
  int mMoneyDigits = 2;
};

// The parameters as libpq gets them: the keywords libpq knows, with "timeout" and "socket"
// written as "connect_timeout" and "host" (replacing those); every other key (the SSH
// tunnel's, a key with '=' or a blank in it) is left out. Without a time-out of its own (nor
// libpq's PGCONNECT_TIMEOUT) the connection waits the default one.
ConnectionParams PostgreKeywords(const ConnectionParams& params);

// The libpq connection text of the parameters in key order: key='value' and one blank after
// each pair, a backslash before every ' and \ of a value (libpq's only escape). A value with
// a NUL character raises 611604: libpq texts end there.
std::string PostgreConnectionText(const ConnectionParams& params);

// The value-type code of a column of this type OID.
uint32_t CodeOfPostgreType(uint32_t oid);

}  // namespace fbl::zsql
