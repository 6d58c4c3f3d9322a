/*
 * Connects to a MySQL server through the MariaDB client library and turns query results into fully
 * cached cursors. The constructor checks the settings, sets the options on a handle and connects;
 * SqlSelect then pastes the bind values into the text, sends it and walks through every result.
 * The first result set goes to a cursor, which copies its rows into columns and frees it. The code
 * picked for each field decides how its cells are built, so columns are added before rows are
 * read. Error texts come from the handle and must be read while it is open.
 */
#include "data/MySQLConnector.h"


#include <algorithm>
#include <cstring>

#include "LT/text/Utf8.h"
#include "LT/text/NumberText.h"
#include "data/BindLiterals.h"
#include "data/ClientFailure.h"
#include "data/ClientLibrary.h"
#include "data/ConnectionNumber.h"
#include "data/ConnectionSwitch.h"
#include "data/TextCells.h"
#include "platform/lazy/Libmariadb.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {
namespace {

constexpr uint32_t kBinaryCharset = 63;
constexpr unsigned int kDefaultPort = 3306;
// Value-type codes only this connector reports.
constexpr uint32_t kCodeSmallInt = 5, kCodeInt = 9, kCodeBigInt = 11, kCodeDecimal = 14;

// A missing key and an empty value look the same to the callers.
std::wstring Param(const ConnectionParams& params, const wchar_t* key) {
  const auto found = params.find(key);
  return found == params.end() ? std::wstring() : found->second;
}

// The UTF-8 text of a key, or null when it is empty (the library's "not given").
class Utf8Param {
 public:
  Utf8Param(const ConnectionParams& params, const wchar_t* key) : mText(LT::ToUtf8String(Param(params, key))) {}
  // The pointer lives only as long as this object, so callers keep the object in a named local
  // until the library call is done.
  const char* get() const { return mText.empty() ? nullptr : mText.c_str(); }

 private:
  std::string mText;
};

// Literals escaped by the client library for this connection: it follows the session's
// NO_BACKSLASH_ESCAPES mode, which a fixed backslash style cannot know.
class ConnectionLiteralStyle final : public I_LiteralStyle {
 public:
  explicit ConnectionLiteralStyle(MYSQL* connection) : mConnection(connection) {}
  std::wstring QuoteText(const std::wstring& text) const override {
    const std::string utf8 = LT::ToUtf8String(text);
    // At worst each byte becomes two, and the library adds a closing zero: 3 bytes need room for
    // 7. The resize then cuts the text to the length really written.
    std::string escaped(utf8.size() * 2 + 1, '\0');
    escaped.resize(mysql_real_escape_string(mConnection, escaped.data(), utf8.data(), utf8.size()));
    return L"'" + LT::FromUtf8(escaped.data(), escaped.size()) + L"'";
  }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override {
    return StandardLiteralStyle().BytesLiteral(bytes, count);
  }

 private:
  MYSQL* mConnection;
};

// Hosts are compared as text, without a lookup: this machine under another name counts as remote.
// The answer decides only whether compression is asked for.
bool IsThisMachine(const ConnectionParams& params) {
  const std::wstring host = Param(params, L"host");
  return !Param(params, L"socket").empty() || host.empty() || host == L"localhost" || host == L"127.0.0.1" ||
         host == L"::1";
}

// Values of these codes are stored in the column's own byte storage, and their cells are only
// placeholders.
bool KeepsBytes(uint32_t code) {
  return code == kTypeFixedBinary || code == kTypeVarBinary || code == kTypeBLOB;
}

smart_ptr<I_Value> NumberFor(uint32_t code, const MYSQL_FIELD& field) {
  // An unsigned INT reaches 4294967295, more than a signed 32-bit number holds, so unsigned
  // columns take the wider value.
  const bool isUnsigned = field.flags & UNSIGNED_FLAG;
  // DECIMAL keeps its digits; DOUBLE shares its code but is a double.
  if (code == kCodeDecimal && field.type != MYSQL_TYPE_DOUBLE) return CreateValueDecimal();
  switch (code) {
    case kCodeSmallInt:
    case kCodeInt: return isUnsigned ? CreateValueLLong() : CreateValueLong();
    case kCodeBigInt: return CreateValueLLong();
    // FLOAT comes here as kTypeDouble and DOUBLE as kCodeDecimal; the check above has already
    // taken the real decimals.
    case kTypeDouble:
    case kCodeDecimal: return CreateValueDouble();
    default: return nullptr;
  }
}

}  // namespace

uint32_t CodeOfMySQLField(uint32_t type, uint32_t flags, uint32_t charset) {
  // Both tests are needed: a text column with a binary collation carries the flag too, but keeps
  // its text character set.
  const bool binary = (flags & BINARY_FLAG) && charset == kBinaryCharset;
  switch (type) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_NEWDECIMAL: return kCodeDecimal;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT: return kCodeSmallInt;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return kCodeInt;
    case MYSQL_TYPE_FLOAT: return kTypeDouble;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME: return kTypeDateTime;
    case MYSQL_TYPE_LONGLONG: return kCodeBigInt;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return kTypeDate;
    case MYSQL_TYPE_TIME: return kTypeTime;
    // The server sends BIT values as raw bytes, not as digits, so they are kept as bytes.
    case MYSQL_TYPE_BIT: return kTypeVarBinary;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING: return binary ? kTypeVarBinary : type == MYSQL_TYPE_VARCHAR ? kTypeVarChar : kTypeString;
    case MYSQL_TYPE_STRING: return binary ? kTypeFixedBinary : kTypeString;
    // TEXT columns arrive under these types as well; only the character set tells them from real
    // BLOBs.
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return binary ? kTypeBLOB : kTypeVarChar;
    default: return kTypeString;
  }
}

unsigned int MySQLConnectTimeout(const ConnectionParams& params) {
  // Read as the URL's is: "abc" or "-5" would otherwise be 0, a wait for ever.
  return static_cast<unsigned int>(ReadConnectionNumber(params, L"timeout", kDefaultConnectSeconds, 0, 65535));
}

// Reads the state of the last call on the handle, so it must run before another call or
// mysql_close. A missing table reads as Error( 1146 ) 42S02: "...".
std::wstring MySQLErrorText(MYSQL* connection) {
  const char* state = mysql_sqlstate(connection);
  const char* message = mysql_error(connection);
  return L"Error( " + std::to_wstring(mysql_errno(connection)) + L" ) " + LT::FromUtf8(state, std::strlen(state)) +
         L": \"" + ClientMessage(message, L"the server gave no message") + L"\"";
}

ZCON_DataSource_MySQL::ZCON_DataSource_MySQL(const ConnectionParams& params) {
  mDatabaseName = Param(params, L"dbname");
  if (mDatabaseName.empty()) RaiseNoDatabaseName();
  // Read before the handle exists, so that a refusal leaks none.
  const bool tls = ReadSwitch(params, L"ssl");
  const unsigned int seconds = MySQLConnectTimeout(params);
  // As the URL's: "70000" would reach port 4464.
  const auto portNumber = static_cast<unsigned int>(ReadConnectionNumber(params, L"port", kDefaultPort, 1, 65535));
  RequireClientLibrary(gLibmariadb, L"The MySQL client library");
  mConnection = mysql_init(nullptr);
  if (!mConnection) throw xReportError(kErrorFailed, String(L"The MySQL client library has no memory left"));
  const Utf8Param host(params, L"host"), user(params, L"user"), password(params, L"password"),
      database(params, L"dbname"), socket(params, L"socket");
  // Named outright because the library would otherwise pick a local socket by itself for
  // "localhost" or an absent host.
  const unsigned int protocol = socket.get() ? MYSQL_PROTOCOL_SOCKET : MYSQL_PROTOCOL_TCP;
  mysql_options(mConnection, MYSQL_OPT_PROTOCOL, &protocol);
  // Compression pays over a network; on this machine it only costs (2.5 times the fill time).
  if (!IsThisMachine(params)) mysql_options(mConnection, MYSQL_OPT_COMPRESS, nullptr);
  // A silent reconnect would lose the session's settings and cannot pass a one-shot tunnel.
  const my_bool off = 0, on = 1;
  mysql_options(mConnection, MYSQL_OPT_RECONNECT, &off);
  // The older name is used for the handshake, since every server knows it; the session moves up to
  // utf8mb4 after the connect where it can.
  mysql_options(mConnection, MYSQL_SET_CHARSET_NAME, "utf8");
  // Zero sets no option and leaves the library's own default in force.
  if (seconds > 0) {
    mysql_options(mConnection, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  }
  if (tls) {
    // An empty path is passed as null, so a CA can be given without a client key or certificate.
    const Utf8Param key(params, L"ssl_key_path"), cert(params, L"ssl_cert_path"), ca(params, L"ssl_ca_path");
    mysql_ssl_set(mConnection, key.get(), cert.get(), ca.get(), nullptr, nullptr);
    mysql_options(mConnection, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    // A server that offers no TLS is refused, never used in the clear.
    mysql_options(mConnection, MYSQL_OPT_SSL_ENFORCE, &on);
  }
  MYSQL* connected = nullptr;
  {
    StGlobalEngineUnlock unlock;
    // CLIENT_MULTI_STATEMENTS lets one text hold several statements, which is why SqlSelect loops
    // over results.
    connected = mysql_real_connect(mConnection, host.get(), user.get(), password.get(), database.get(), portNumber,
                                   socket.get(), CLIENT_MULTI_STATEMENTS);
  }
  if (!connected) {
    // The message is copied before the close frees the handle. The close happens here because a
    // constructor that throws never runs its destructor.
    const std::wstring message = MySQLErrorText(mConnection);
    mysql_close(mConnection);
    mConnection = nullptr;
    throw xReportError(kErrorFailed, String(message));
  }
  // Version 5.5.3 reads as 5 * 10000 + 5 * 100 + 3 = 50503, the first with utf8mb4; an older
  // server is not even asked. The library call is used because mysql_real_escape_string follows
  // the handle's character set.
  if (mysql_get_server_version(mConnection) < 50503 || mysql_set_character_set(mConnection, "utf8mb4") != 0) {
    mysql_set_character_set(mConnection, "utf8");
  }
}

ZCON_DataSource_MySQL::~ZCON_DataSource_MySQL() {
  if (mConnection) mysql_close(mConnection);
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_MySQL::SqlSelect(const std::wstring& query, ECursorLocation,
                                                               ELockType, ECursorDirection,
                                                               smart_ptr<BindValues> binds) {
  if (!mConnection) return nullptr;
  std::wstring pasted = query;
  // Only the copy gets the literals; a failure is reported with the query as given and its binds.
  PasteBindLiterals(pasted, binds, ConnectionLiteralStyle(mConnection));
  const std::string text = LT::ToUtf8String(pasted);
  // Follows mysql_next_result: 0 means another result is waiting, -1 that none is left, and above
  // 0 a failure.
  int status = 0;
  {
    StGlobalEngineUnlock unlock;
    // Any non-zero result is a failure (-1 when the query could not even be sent).
    status = mysql_real_query(mConnection, text.data(), text.size()) == 0 ? 0 : 1;
  }
  smart_ptr<I_DataSourceCursor> cursor;
  // Every result is read, so the connection is ready for the next query; the first set is
  // the cursor. A later statement that fails fails the whole batch.
  while (status == 0) {
    MYSQL_RES* result = nullptr;
    {
      StGlobalEngineUnlock unlock;
      result = mysql_store_result(mConnection);
    }
    // No result is also what a failed read gives; the error number tells them apart.
    if (!result && (mysql_field_count(mConnection) != 0 || mysql_errno(mConnection) != 0)) {
      status = 1;
      break;
    }
    // A statement without a result set is passed over: in "SET @a = 1; SELECT @a" the SELECT gives
    // the cursor. If no statement gives a set, the method returns null.
    if (result && !cursor) {
      // The cursor owns the result from here and frees it even when its constructor throws.
      cursor = smart_ptr<I_DataSourceCursor>(
          new ZCON_DataSource_MySQLCursor(smart_ptr<I_DataSource>(this), mConnection, result, pasted));
    } else if (result) {
      mysql_free_result(result);
    }
    // Declared after the cursor is built, so its cells are created outside this scope, which ends
    // with the loop pass.
    StGlobalEngineUnlock unlock;
    status = mysql_next_result(mConnection);
  }
  if (status > 0) RaiseQueryFailure(GetParentReport(), query, std::move(binds), MySQLErrorText(mConnection));
  return cursor;
}

ZCON_DataSource_MySQLCursor::ZCON_DataSource_MySQLCursor(smart_ptr<I_DataSource> dataSource, MYSQL* connection,
                                                         MYSQL_RES* result, const std::wstring& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mConnection(connection), mResult(result) {
  try {
    CacheData();
  } catch (...) {
    // The destructor does not run after a throw from here, so the result is freed once. On success
    // mResult is set to null, which keeps the destructor from freeing it again.
    mysql_free_result(mResult);
    throw;
  }
  mysql_free_result(mResult);
  mResult = nullptr;
}

ZCON_DataSource_MySQLCursor::~ZCON_DataSource_MySQLCursor() {
  if (mResult) mysql_free_result(mResult);
}

void ZCON_DataSource_MySQLCursor::CacheData() {
  mRecordCount = 0;
  if (!mResult) return;
  // Columns are added in field order because CacheRecords uses one index for the columns, their
  // codes, the fields and the row's values.
  while (const MYSQL_FIELD* field = mysql_fetch_field(mResult)) {
    AddColumn(LT::FromUtf8(field->name, field->name_length), CodeOfMySQLField(field->type, field->flags, field->charsetnr));
  }
  CacheRecords();
}

void ZCON_DataSource_MySQLCursor::CacheRecords() {
  const smart_ptr<I_Value> empty = BytesCell();
  const DTFormat format = IsoDateFormat();
  const MYSQL_FIELD* fields = mysql_fetch_fields(mResult);
  // The count is already known because mysql_store_result has brought over all the rows.
  const my_ulonglong rows = mysql_num_rows(mResult);
  for (Column& column : mColumns) column.Reserve(static_cast<size_t>(rows));
  while (MYSQL_ROW row = mysql_fetch_row(mResult)) {
    ++mRecordCount;
    // The lengths belong to the current row only and are fetched anew each time. They are needed
    // because a byte value may contain zeros, where strlen would stop.
    const unsigned long* lengths = mysql_fetch_lengths(mResult);
    for (size_t c = 0; c < mColumns.size(); ++c) {
      Column& column = mColumns[c];
      const uint32_t code = mTypes[c];
      // A NULL adds an entry of length 0 too, so the byte entries stay in step with the rows: 'ab'
      // then NULL gives lengths 2 and 0.
      if (KeepsBytes(code)) column.AppendBytes(row[c], row[c] ? lengths[c] : 0);
      if (!row[c]) {
        column.Append(NullCell());
      } else if (KeepsBytes(code)) {
        // One shared empty cell serves all non-null byte values; the bytes themselves were
        // appended above.
        column.Append(empty);
      } else if (code == kTypeDate || code == kTypeTime || code == kTypeDateTime) {
        column.Append(DateCell(code, std::string(row[c], lengths[c]).c_str(), format));
      } else {
        // NumberFor makes a new value on each call, so no two cells share a number.
        column.Append(NumberOrText(NumberFor(code, fields[c]), LT::FromUtf8(row[c], lengths[c])));
      }
    }
  }
}

}  // namespace fbl::zsql
