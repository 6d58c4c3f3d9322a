#include "data/OdbcConnector.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cwctype>
#include <type_traits>
#include <utility>

#include "LT/text/TextUtils.h"
#include "LT/text/Utf16.h"
#include "LT/text/Utf8.h"
#include "data/ClientFailure.h"
#include "data/ClientLibrary.h"
#include "data/TextCells.h"
#include "platform/lazy/Libodbc.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {
namespace {

using WideText = std::basic_string<SQLWCHAR>;

// Value-type codes only the ODBC table uses.
constexpr uint32_t kCodeSmallInt = 5, kCodeInt = 9, kCodeBigInt = 11, kCodeDecimal = 14, kCodeGuid = 35;

WideText Wide(const std::wstring& text) { return LT::ToUtf16<SQLWCHAR>(text); }

SQLSMALLINT Length(const WideText& text) { return static_cast<SQLSMALLINT>(std::min<size_t>(text.size(), 32767)); }

// The first diagnostic record of a handle, empty when the driver left none.
std::wstring Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  const SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, message, 1024, &length);
  if (!SQL_SUCCEEDED(rc)) return std::wstring();
  return LT::FromUtf16(message, std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), 1023));
}

std::wstring FailureText(SQLSMALLINT type, SQLHANDLE handle, const std::wstring& fallback) {
  std::wstring text = Diagnostic(type, handle);
  return text.empty() ? fallback : text;
}

[[noreturn]] void RaiseDriverFailure(SQLSMALLINT type, SQLHANDLE handle, const std::wstring& fallback) {
  throw xReportError(kErrorFailed, String(FailureText(type, handle, fallback)));
}

bool AllBelow(const std::wstring& text, uint32_t limit) {
  return std::all_of(text.begin(), text.end(), [limit](wchar_t c) { return static_cast<uint32_t>(c) < limit; });
}

// A connection-string value: in braces, with '}' doubled, where it would end or change the
// pair.
std::wstring ConnectionValue(const std::wstring& value) {
  const bool plain = value.find_first_of(L";{}=") == std::wstring::npos &&
                     (value.empty() || (value.front() != L' ' && value.back() != L' '));
  if (plain) return value;
  std::wstring braced = L"{";
  for (wchar_t c : value) braced += c == L'}' ? std::wstring(L"}}") : std::wstring(1, c);
  return braced + L"}";
}

// odbcinst's reader of odbc.ini, open while it lives.
class ProfileReader {
 public:
  ProfileReader() : mLibrary(dlopen(OdbcInstallerSoname(), RTLD_NOW | RTLD_LOCAL)) {
    if (mLibrary) mRead = reinterpret_cast<Read>(dlsym(mLibrary, "SQLGetPrivateProfileString"));
  }
  ~ProfileReader() {
    if (mLibrary) dlclose(mLibrary);
  }
  ProfileReader(const ProfileReader&) = delete;
  ProfileReader& operator=(const ProfileReader&) = delete;
  bool ok() const { return mRead != nullptr; }
  // A key's value in the section; with a null key, the section's key names, each ending in a 0.
  std::string Text(const std::string& section, const char* key) const {
    std::vector<char> text(4096);
    const int got = mRead(section.c_str(), key, "", text.data(), static_cast<int>(text.size()), "odbc.ini");
    return std::string(text.data(), static_cast<size_t>(std::clamp<int>(got, 0, static_cast<int>(text.size()))));
  }

 private:
  using Read = int (*)(const char*, const char*, const char*, char*, int, const char*);
  void* mLibrary;
  Read mRead = nullptr;
};

// The connection string of a data source's odbc.ini section: every key of it, and the login;
// empty when the section names no driver. unixODBC looks a data source name up after
// narrowing it unit by unit, before any character set is set up and in every locale, so a
// name beyond ASCII ("Büro") is never found in the UTF-8 file. Read here by its UTF-8, the
// section's keys reach the driver straight, as DRIVER=...;SERVER=... would.
std::wstring SectionConnectionText(const std::wstring& name, const std::wstring& user, const std::wstring& password) {
  const ProfileReader profile;
  if (!profile.ok()) return std::wstring();
  const std::string section = LT::ToUtf8String(name);
  const std::string keys = profile.Text(section, nullptr);
  std::wstring text;
  bool driver = false;
  for (size_t at = 0; at < keys.size();) {
    const size_t end = std::min(keys.find('\0', at), keys.size());
    const std::string key = keys.substr(at, end - at);
    at = end + 1;
    if (key.empty()) continue;
    driver = driver || strcasecmp(key.c_str(), "driver") == 0;
    text += LT::FromUtf8(key) + L"=" + ConnectionValue(LT::FromUtf8(profile.Text(section, key.c_str()))) + L";";
  }
  if (!driver) return std::wstring();
  // As with SQLConnect, an empty login leaves the section's own.
  if (!user.empty()) text += L"UID=" + ConnectionValue(user) + L";";
  if (!password.empty()) text += L"PWD=" + ConnectionValue(password) + L";";
  return text;
}

std::wstring InfoText(SQLHDBC connection, SQLUSMALLINT item) {
  SQLWCHAR text[256] = {};
  SQLSMALLINT bytes = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(connection, item, text, sizeof text, &bytes))) return std::wstring();
  return LT::FromUtf16(text);
}

// The driver's own name of a column's type ("bool"), empty when it gives none.
std::wstring ColumnTypeName(SQLHSTMT statement, SQLUSMALLINT column) {
  SQLWCHAR name[64] = {};
  SQLSMALLINT bytes = 0;
  if (!SQL_SUCCEEDED(SQLColAttributeW(statement, column, SQL_DESC_TYPE_NAME, name, sizeof name, &bytes, nullptr))) {
    return std::wstring();
  }
  return LT::FromUtf16(name, std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(SQLWCHAR), 63));
}

// A server's boolean that its driver hands over as characters: psqlODBC's "1" and "0" in a
// varchar, unless its data source says otherwise.
bool IsBooleanTypeName(const std::wstring& typeName) {
  std::wstring lower = typeName;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower == L"bool" || lower == L"boolean";
}

// A boolean value of a driver's text for one ("1", "0", "-1", "t", "false"), so that a
// script's false is false and $E writes it as a boolean; a text no boolean reads keeps it.
smart_ptr<I_Value> BooleanCell(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const bool yes = lower == L"1" || lower == L"-1" || lower == L"t" || lower == L"true";
  const bool no = lower == L"0" || lower == L"f" || lower == L"false";
  return yes || no ? TextCell(CreateValueBoolean(), yes ? L"1" : L"0") : TextCell(nullptr, text);
}

bool KeepsBytes(uint32_t code) {
  return code == kTypeFixedBinary || code == kTypeVarBinary || code == kTypeBLOB;
}

smart_ptr<I_Value> NumberFor(uint32_t code) {
  switch (code) {
    case kTypeByte: return CreateValueByte();
    case kTypeShort: return CreateValueShort();
    case kCodeSmallInt: return CreateValueLong();
    case kCodeInt:  // may be unsigned
    case kCodeBigInt: return CreateValueLLong();
    case kTypeDouble:
    case kCodeDecimal: return CreateValueDouble();
    default: return nullptr;
  }
}


// Reads one cell whole. SQLGetData hands a long value over in pieces, each filling the
// buffer (less one terminator unit for text) and answering "truncated" while more follows;
// the indicator then tells how much remains, or SQL_NO_TOTAL when the driver does not know.
// False for NULL.
// Bytes (char) come as SQL_C_BINARY, text (SQLWCHAR) as SQL_C_WCHAR with a terminator.
template <class Unit>
bool ReadCell(SQLHSTMT statement, SQLUSMALLINT column, std::vector<Unit>& buffer, std::basic_string<Unit>& out) {
  constexpr bool kBytes = std::is_same_v<Unit, char>;
  constexpr SQLSMALLINT cType = kBytes ? SQL_C_BINARY : SQL_C_WCHAR;
  constexpr size_t kTerminator = kBytes ? 0 : 1;
  out.clear();
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, column, cType, buffer.data(),
                                    static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator);
    if (rc == SQL_NO_DATA) return true;  // every piece was read
    if (!SQL_SUCCEEDED(rc)) RaiseDriverFailure(SQL_HANDLE_STMT, statement, L"The ODBC driver could not read a value");
    if (indicator == SQL_NULL_DATA) return false;
    const size_t room = buffer.size() - kTerminator;
    const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                      (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) / sizeof(Unit) > room);
    if (!more) {
      out.append(buffer.data(), std::min(room, static_cast<size_t>(indicator) / sizeof(Unit)));
      return true;
    }
    // A text piece ends at its terminator, which a driver may put early to keep a character whole.
    size_t got = room;
    if constexpr (!kBytes) got = std::find(buffer.begin(), buffer.begin() + room, Unit(0)) - buffer.begin();
    out.append(buffer.data(), got);
    if (indicator != SQL_NO_TOTAL && buffer.size() < kOdbcMaxPieceUnits) {
      buffer.resize(std::min(kOdbcMaxPieceUnits, static_cast<size_t>(indicator) / sizeof(Unit) + kTerminator));
    }
  }
}

// A bit column's value, -1 for NULL. Asked for as a bit: as text, MariaDB's driver gives a
// BIT(1) as its raw byte, which a 0 ends.
int ReadBit(SQLHSTMT statement, SQLUSMALLINT column) {
  unsigned char bit = 0;
  SQLLEN indicator = 0;
  if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_BIT, &bit, sizeof bit, &indicator))) {
    RaiseDriverFailure(SQL_HANDLE_STMT, statement, L"The ODBC driver could not read a value");
  }
  return indicator == SQL_NULL_DATA ? -1 : bit != 0;
}

class Statement {
 public:
  explicit Statement(SQLHDBC connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &mHandle))) {
      mHandle = SQL_NULL_HSTMT;
      RaiseDriverFailure(SQL_HANDLE_DBC, connection, L"The ODBC driver could not make a statement");
    }
  }
  ~Statement() {
    if (mHandle) SQLFreeHandle(SQL_HANDLE_STMT, mHandle);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT get() const { return mHandle; }
  SQLHSTMT release() { return std::exchange(mHandle, SQLHSTMT{}); }

 private:
  SQLHSTMT mHandle = SQL_NULL_HSTMT;
};

// Runs the statement and moves to its first result with columns; false when none has any.
bool ExecuteToRows(SQLHSTMT statement, const std::wstring& text, std::wstring& failure) {
  WideText wide = Wide(text);
  SQLRETURN rc;
  {
    StGlobalEngineUnlock unlock;
    rc = SQLExecDirectW(statement, wide.data(), static_cast<SQLINTEGER>(wide.size()));
  }
  for (;;) {
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
      failure = FailureText(SQL_HANDLE_STMT, statement, L"The ODBC driver refused the statement without a reason");
      return false;
    }
    SQLSMALLINT columns = 0;
    if (SQL_SUCCEEDED(SQLNumResultCols(statement, &columns)) && columns > 0) return true;
    StGlobalEngineUnlock unlock;
    rc = SQLMoreResults(statement);
  }
}

}  // namespace

uint32_t CodeOfOdbcType(int32_t sqlType) {
  switch (sqlType) {
    case SQL_GUID: return kCodeGuid;
    case SQL_BIT: return kTypeBoolean;
    case SQL_TINYINT: return kTypeShort;
    case SQL_BIGINT: return kCodeBigInt;
    case SQL_LONGVARBINARY: return kTypeBLOB;
    case SQL_VARBINARY: return kTypeVarBinary;
    case SQL_BINARY: return kTypeFixedBinary;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return kTypeText;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_REAL:
    case SQL_DOUBLE: return kCodeDecimal;
    case SQL_INTEGER: return kCodeInt;
    case SQL_SMALLINT: return kCodeSmallInt;
    case SQL_FLOAT: return kTypeDouble;
    case SQL_VARCHAR:
    case SQL_WVARCHAR: return kTypeVarChar;
    case SQL_TYPE_DATE: return kTypeDate;
    case SQL_TYPE_TIME: return kTypeTime;
    case SQL_TYPE_TIMESTAMP: return kTypeDateTime;
    default: return kTypeString;
  }
}

size_t OdbcPieceUnits(uint64_t columnSize) {
  const uint64_t characters = columnSize == 0 ? 32 : columnSize;
  return static_cast<size_t>(std::clamp<uint64_t>(characters, 10, kOdbcMaxPieceUnits - 1)) + 1;
}

ZCON_DataSource_ODBC::ZCON_DataSource_ODBC(const std::wstring& dataSourceName, const std::wstring& user,
                                           const std::wstring& password)
    : mDatabaseName(dataSourceName) {
  RequireClientLibrary(gLibodbc, L"The ODBC driver manager");
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &mEnvironment))) {
    throw xReportError(kErrorFailed, String(L"The ODBC driver manager could not start"));
  }
  SQLSetEnvAttr(mEnvironment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, mEnvironment, &mConnection))) {
    const std::wstring message = FailureText(SQL_HANDLE_ENV, mEnvironment, L"The ODBC driver manager has no memory left");
    SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
    throw xReportError(kErrorFailed, String(message));
  }
  WideText name = Wide(dataSourceName), login = Wide(user), secret = Wide(password);
  SQLRETURN rc;
  std::wstring failure = L"The ODBC data source \"" + dataSourceName + L"\" could not be connected";
  {
    StGlobalEngineUnlock unlock;
#ifdef __SANITIZE_ADDRESS__
    // Drivers keep allocations of their connect beyond the disconnect (the SQLite ODBC driver,
    // from a module the driver manager has unloaded by the end): not this program's leaks.
    __lsan::ScopedDisabler driverAllocations;
#endif
    // A name beyond ASCII is looked up by its UTF-8 first. The driver manager's own look-up
    // narrows each unit to a byte, which past 255 cuts bits off: "\u0173hop" would reach "shop".
    std::wstring section = AllBelow(dataSourceName, 128) ? std::wstring() : SectionConnectionText(dataSourceName, user, password);
    if (!section.empty()) {
      WideText text = Wide(section);
      rc = SQLDriverConnectW(mConnection, nullptr, text.data(), Length(text), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
      std::fill(text.begin(), text.end(), SQLWCHAR(0));
      std::fill(section.begin(), section.end(), L'\0');  // it holds the password
    } else if (AllBelow(dataSourceName, 256)) {
      rc = SQLConnectW(mConnection, name.data(), Length(name), login.data(), Length(login), secret.data(),
                       Length(secret));
    } else {
      rc = SQL_ERROR;
      failure = L"Data source name not found: no odbc.ini has a section \"" + dataSourceName + L"\"";
    }
  }
  std::fill(secret.begin(), secret.end(), SQLWCHAR(0));
  if (!SQL_SUCCEEDED(rc)) {
    // A driver that gives no reason still fails: an unconnected source would only give empty reports.
    const std::wstring message = FailureText(SQL_HANDLE_DBC, mConnection, failure);
    SQLFreeHandle(SQL_HANDLE_DBC, mConnection);
    SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
    throw xReportError(kErrorFailed, String(message));
  }
  const std::wstring quote = InfoText(mConnection, SQL_IDENTIFIER_QUOTE_CHAR);
  if (quote.size() == 1 && quote[0] != L' ') mQuoteChar = quote[0];
  // MySQL drivers read backslashes in quotes as escapes unless the session says otherwise.
  mProduct = InfoText(mConnection, SQL_DBMS_NAME);
  mDialect = DialectOfProduct(mProduct);
  if (mDialect == SqlDialect::kMySQL) mLiterals = &EscapeFreeMySQLLiteralStyle();
  // So does PostgreSQL where standard_conforming_strings is off; its E'...' texts mean the
  // same either way.
  if (mDialect == SqlDialect::kPostgreSQL) mLiterals = &TypedLiteralStyle(mDialect);
}

bool ZCON_DataSource_ODBC::RestrictToReading() {
  // ODBC's own SQL_ATTR_ACCESS_MODE is a hint these drivers take and ignore; the servers'
  // session switches are what holds.
  const wchar_t* statement = nullptr;
  if (mDialect == SqlDialect::kPostgreSQL) {
    statement = L"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
  } else if (mDialect == SqlDialect::kMySQL) {
    statement = L"SET SESSION TRANSACTION READ ONLY";
  } else if (LT::ToUtf8String(mProduct).find("SQLite") != std::string::npos) {
    statement = L"PRAGMA query_only = 1";
  }
  if (!statement) return false;
  SqlSelect(statement, kLocationClient, kLockReadOnly, kForwardOnly, nullptr);
  return true;
}

ZCON_DataSource_ODBC::~ZCON_DataSource_ODBC() {
  SQLDisconnect(mConnection);
  SQLFreeHandle(SQL_HANDLE_DBC, mConnection);
  SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_ODBC::SqlSelect(const std::wstring& query, ECursorLocation, ELockType,
                                                              ECursorDirection, smart_ptr<BindValues> binds) {
  std::wstring text = query;
  LT::Trim(text);
  PasteBindLiterals(text, binds, *mLiterals);
  Statement statement(mConnection);
  // A static scrollable cursor where the driver has one; the cursor falls back to plain fetches.
  SQLSetStmtAttrW(statement.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
  SQLSetStmtAttrW(statement.get(), SQL_ATTR_CURSOR_SCROLLABLE, reinterpret_cast<SQLPOINTER>(SQL_SCROLLABLE), 0);
  SQLSetStmtAttrW(statement.get(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
  std::wstring failure;
  const bool rows = ExecuteToRows(statement.get(), text, failure);
  if (!failure.empty()) RaiseQueryFailure(GetParentReport(), query, std::move(binds), failure);
  if (!rows) return nullptr;
  try {
    return smart_ptr<I_DataSourceCursor>(
        new ZCON_DataSource_ODBCCursor(smart_ptr<I_DataSource>(this), statement.release(), text));
  } catch (const xReportError& e) {
    RaiseQueryFailure(GetParentReport(), query, std::move(binds), e.get_Text(0).wstr());
  }
}

ZCON_DataSource_ODBCCursor::ZCON_DataSource_ODBCCursor(smart_ptr<I_DataSource> dataSource, void* statement,
                                                       const std::wstring& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mStatement(statement) {
  // Every row is cached now, so the statement goes at once (also when reading fails) and
  // holds nothing of the server's while the report runs.
  struct Done {
    SQLHSTMT& statement;
    ~Done() {
      SQLCloseCursor(statement);
      SQLFreeHandle(SQL_HANDLE_STMT, statement);
      statement = SQL_NULL_HSTMT;
    }
  } done{mStatement};
  CacheData();
}

ZCON_DataSource_ODBCCursor::~ZCON_DataSource_ODBCCursor() = default;

void ZCON_DataSource_ODBCCursor::CacheData() {
  mRecordCount = 0;
  SQLSMALLINT columns = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(mStatement, &columns))) return;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(mStatement, c, name, 256, &nameLength, &type, &size, &digits, &nullable))) {
      continue;
    }
    const uint32_t code = IsBooleanTypeName(ColumnTypeName(mStatement, c)) ? kTypeBoolean : CodeOfOdbcType(type);
    AddColumn(LT::FromUtf16(name, std::clamp<size_t>(nameLength, 0, 255)), code);
    mOdbcColumns.push_back(c);
    mPieceUnits.push_back(OdbcPieceUnits(size));
    mDecimals.push_back(type == SQL_NUMERIC || type == SQL_DECIMAL);
    mBits.push_back(type == SQL_BIT);
  }
  CacheRecords();
}

void ZCON_DataSource_ODBCCursor::CacheRecords() {
  const smart_ptr<I_Value> empty = BytesCell();
  const DTFormat format = IsoDateFormat();
  // Drivers without scrollable cursors refuse the first scroll; plain fetches then read the rows.
  SQLRETURN rc = SQLFetchScroll(mStatement, SQL_FETCH_FIRST, 0);
  const bool scrolls = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!scrolls) rc = SQLFetch(mStatement);
  while (SQL_SUCCEEDED(rc)) {
    CacheRow(empty, format);
    rc = scrolls ? SQLFetchScroll(mStatement, SQL_FETCH_NEXT, 0) : SQLFetch(mStatement);
  }
  // A row the driver could not deliver is an error, not the end of the result.
  if (rc != SQL_NO_DATA) RaiseDriverFailure(SQL_HANDLE_STMT, mStatement, L"The ODBC driver could not fetch a row");
}

void ZCON_DataSource_ODBCCursor::CacheRow(const smart_ptr<I_Value>& empty, const DTFormat& format) {
  ++mRecordCount;
  std::vector<SQLWCHAR> textBuffer;
  std::vector<char> byteBuffer;
  WideText text;
  std::string bytes;
  for (size_t c = 0; c < mColumns.size(); ++c) {
    Column& column = mColumns[c];
    const uint32_t code = mTypes[c];
    const SQLUSMALLINT number = mOdbcColumns[c];
    if (KeepsBytes(code)) {
      byteBuffer.resize(mPieceUnits[c]);
      const bool present = ReadCell(mStatement, number, byteBuffer, bytes);
      column.AppendBytes(bytes.data(), bytes.size());
      column.Append(present ? empty : NullCell());
      continue;
    }
    if (mBits[c]) {
      const int bit = ReadBit(mStatement, number);
      column.Append(bit < 0 ? NullCell() : TextCell(CreateValueBoolean(), bit ? L"1" : L"0"));
      continue;
    }
    textBuffer.resize(mPieceUnits[c]);
    if (!ReadCell(mStatement, number, textBuffer, text)) {
      column.Append(NullCell());
      continue;
    }
    std::wstring value = LT::FromUtf16(text.data(), text.size());
    if (code == kTypeBoolean) {
      column.Append(BooleanCell(value));
    } else if (code == kTypeDate || code == kTypeTime || code == kTypeDateTime) {
      column.Append(DateCell(code, LT::ToUtf8String(value).c_str(), format));
    } else {
      column.Append(NumberOrText(mDecimals[c] ? CreateValueDecimal() : NumberFor(code), value));
    }
  }
}

}  // namespace fbl::zsql
