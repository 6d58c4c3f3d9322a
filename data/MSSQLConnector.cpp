#include "data/MSSQLConnector.h"

// Microsoft's layout of DBDATEREC, matching the Microsoft behaviour the connections open with.
#define MSDBLIB 1

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "LT/text/Utf8.h"
#include "data/BindLiterals.h"
#include "data/ClientFailure.h"
#include "data/ClientLibrary.h"
#include "data/TextCells.h"
#include "platform/lazy/Libsybdb.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {
namespace {

constexpr const char* kSection = "ZReport_Connection";
// Value-type codes only this connector reports.
constexpr uint32_t kCodeGuid = 29, kCodeMoney = 37;
// Server types sybdb.h names for the Sybase side only.
constexpr int kUniqueIdentifier = 36, kBigBinary = 173, kBigVarBinary = 165;
constexpr int kNVarChar = 231, kNChar = 239;  // server kinds of UTF-16 texts

// The constructor is serialised: the interfaces file and the handlers are process-wide.
std::mutex gOpenMutex;
// Messages that arrive while a connection opens, before it belongs to its source.
std::mutex gOpenErrorMutex;
std::wstring gOpenError;

std::wstring Text(const char* utf8) { return utf8 ? LT::FromUtf8(utf8, std::strlen(utf8)) : std::wstring(); }

void Record(DBPROCESS* connection, const std::wstring& message) {
  if (message.empty()) return;
  if (auto* source = connection ? reinterpret_cast<ZCON_DataSource_MSSQL*>(dbgetuserdata(connection)) : nullptr) {
    source->LogError(message);
    return;
  }
  std::lock_guard<std::mutex> lock(gOpenErrorMutex);
  gOpenError = message;
}

std::wstring TakeOpenError() {
  std::lock_guard<std::mutex> lock(gOpenErrorMutex);
  return std::exchange(gOpenError, std::wstring());
}

int ErrorHandler(DBPROCESS* connection, int severity, int error, int osError, char* text, char* osText) {
  // A dead connection's errors are the end of it, told by the call that failed.
  if (connection && !dbdead(connection)) Record(connection, DbLibErrorText(severity, error, osError, text, osText));
  return INT_CANCEL;
}

int MessageHandler(DBPROCESS* connection, DBINT, int, int severity, char* text, char* server, char* procedure,
                   int line) {
  Record(connection, DbLibServerText(severity, text, server, procedure, line));
  return 0;
}

// Reads and drops every result still pending, so the connection takes the next batch.
void DrainResults(DBPROCESS* connection) {
  while (dbresults(connection) == SUCCEED) {
    for (STATUS row = dbnextrow(connection); row != NO_MORE_ROWS && row != FAIL; row = dbnextrow(connection)) {
    }
  }
}

// The interfaces file: made private to this user, removed when the connection has opened.
class InterfacesFile {
 public:
  explicit InterfacesFile(const std::string& text) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "ZReport_freetdsXXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw xReportError(kErrorFailed, String(L"[FreeTDS] Can't create the interfaces file"));
    mPath = pattern;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
      std::remove(mPath.c_str());
      throw xReportError(kErrorFailed, String(L"[FreeTDS] Can't write the interfaces file"));
    }
  }
  ~InterfacesFile() { std::remove(mPath.c_str()); }
  InterfacesFile(const InterfacesFile&) = delete;
  InterfacesFile& operator=(const InterfacesFile&) = delete;
  char* path() { return mPath.data(); }

 private:
  std::string mPath;
};

class Login {
 public:
  Login() : mLogin(dblogin()) {
    if (!mLogin) throw xReportError(kErrorFailed, String(L"[FreeTDS] Can't initialize login's structure!"));
  }
  ~Login() { dbloginfree(mLogin); }
  Login(const Login&) = delete;
  Login& operator=(const Login&) = delete;
  LOGINREC* get() const { return mLogin; }

 private:
  LOGINREC* mLogin;
};

std::string ConfigValue(const std::wstring& value) {
  for (wchar_t c : value) {
    if (c < 0x20 || c == 0x7F) {
      throw xReportError(kErrorFailed, String(L"[FreeTDS] A connection value holds a line break or a control character"));
    }
  }
  return LT::ToUtf8String(value);
}

smart_ptr<I_Value> NumberCell(smart_ptr<I_Value> value, int64_t number) {
  value->put_LLong(number);
  return value;
}

smart_ptr<I_Value> DoubleCell(double number) {
  smart_ptr<I_Value> value = CreateValueDouble();
  value->put_Double(number);
  return value;
}

template <class T>
T Read(const BYTE* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// A value db-lib writes as text for us (decimals, money, GUIDs), as `number` when given and
// the text is one.
smart_ptr<I_Value> ConvertedText(DBPROCESS* connection, int from, const BYTE* data, DBINT length,
                                 smart_ptr<I_Value> number = nullptr) {
  if (!dbwillconvert(from, SYBCHAR)) return smart_ptr<I_Value>(new Value_string(16));
  char text[128] = {};
  const DBINT written = dbconvert(connection, from, data, length, SYBCHAR, reinterpret_cast<BYTE*>(text), sizeof text - 1);
  const std::wstring wide = written > 0 ? LT::FromUtf8(text, static_cast<size_t>(written)) : std::wstring();
  return number ? NumberOrText(std::move(number), wide) : TextCell(nullptr, wide);
}

smart_ptr<I_Value> DateTimeCell(DBPROCESS* connection, int type, const BYTE* data, DBINT length) {
  DBDATETIME value{};
  if (type == SYBDATETIME4) {
    dbconvert(connection, SYBDATETIME4, data, length, SYBDATETIME, reinterpret_cast<BYTE*>(&value), sizeof value);
  } else {
    std::memcpy(&value, data, std::min<size_t>(sizeof value, static_cast<size_t>(length)));
  }
  DBDATEREC parts{};
  smart_ptr<I_Value> cell(new Value_datetime);
  if (dbdatecrack(connection, &parts, &value) != SUCCEED) return cell;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.year, parts.month, parts.day, parts.hour,
                parts.minute, parts.second, parts.millisecond);
  cell->put_String(String(LT::FromUtf8(text, std::strlen(text))));
  return cell;
}

// DATE, TIME, DATETIME2 and DATETIMEOFFSET reach db-lib in a structure of its own, which only
// it can take apart. An offset's local time is kept as written, without the offset, as the
// other connectors keep a zone's.
smart_ptr<I_Value> CrackedDateCell(DBPROCESS* connection, int type, const BYTE* data, uint32_t code) {
  DBDATEREC2 parts{};
  if (dbanydatecrack(connection, &parts, type, data) != SUCCEED) return TextCell(nullptr, std::wstring());
  char text[48];
  // To the microsecond, which the values keep beside their milliseconds (a seventh digit goes).
  const int microseconds = parts.nanosecond / 1000;
  if (code == kTypeDate) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
  } else if (code == kTypeTime) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", parts.hour, parts.minute, parts.second, microseconds);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", parts.year, parts.month, parts.day,
                  parts.hour, parts.minute, parts.second, microseconds);
  }
  return DateCell(code, text, IsoDateFormat());
}

// A connection that died while the rows came ends them early without a message of its own (the
// handlers skip a dead connection's errors): the rows read so far are no whole result.
void RequireLiveConnection(DBPROCESS* connection) {
  if (!dbdead(connection)) return;
  throw xReportError(kErrorFailed, String(L"[FreeTDS] The connection to the server was lost while reading the result"));
}

// Whether the server holds the column's texts in UTF-16 (nchar, nvarchar, ntext), which
// db-lib names by their 8-bit kinds once it hands them over in UTF-8.
bool ServerHoldsUtf16(DBPROCESS* connection, int column) {
  DBCOL2 info{};
  info.SizeOfStruct = sizeof info;
  if (dbtablecolinfo(connection, column, reinterpret_cast<DBCOL*>(&info)) != SUCCEED) return false;
  return info.ServerType == kNVarChar || info.ServerType == kNChar || info.ServerType == SYBNTEXT;
}

// A value's size as the server's data limit counts it: bytes as they are, a text of UTF-16
// two bytes a unit, another text a byte a character (db-lib hands both over in UTF-8). 0 for
// the kinds the limit does not cut.
uint64_t ServerBytes(int type, bool utf16, const BYTE* data, DBINT length) {
  switch (type) {
    case SYBIMAGE:
    case SYBBINARY:
    case SYBVARBINARY:
    case kBigBinary:
    case kBigVarBinary: return static_cast<uint64_t>(length);
    case SYBTEXT:
    case SYBNTEXT:
    case SYBCHAR:
    case SYBVARCHAR: {
      uint64_t units = 0;
      for (wchar_t c : LT::FromUtf8(reinterpret_cast<const char*>(data), static_cast<size_t>(length))) {
        units += utf16 && static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
      }
      return utf16 ? 2 * units : units;
    }
    default: return 0;
  }
}

bool KeepsBytes(uint32_t code) {
  return code == kTypeFixedBinary || code == kTypeVarBinary || code == kTypeBLOB || code == kTypeImage;
}

}  // namespace

std::string MSSQLInterfacesText(const std::wstring& host, const std::wstring& port, const std::wstring& database,
                                uint16_t timeout, bool requireEncryption) {
  const size_t slash = host.find(L'\\');
  std::string text = "\n# The connection options used by ZReport to connect to the SQL SERVER";
  text += std::string("\n[") + kSection + "]";
  text += "\n\thost = " + ConfigValue(host.substr(0, slash));
  if (slash != std::wstring::npos) {
    text += "\n\tinstance = " + ConfigValue(host.substr(slash + 1));
  } else {
    text += "\n\tport = " + (port.empty() ? std::string("1433") : ConfigValue(port));
  }
  if (!database.empty()) text += "\n\tdatabase = " + ConfigValue(database);
  text += "\n\tconnect timeout = " + std::to_string(timeout);
  // FreeTDS negotiates encryption only from TDS 7.1.
  text += "\n\ttds version = 7.4\n";
  text += "\n\tuse ntlmv2 = yes";
  text += std::string("\n\tencryption = ") + (requireEncryption ? "require" : "request");
  text += "\n\tuse utf-16 = yes";
  text += "\n\tclient charset = UTF-8\n";
  return text;
}

std::wstring DbLibErrorText(int severity, int error, int osError, const char* text, const char* osText) {
  if (severity >= 10 && severity <= 16) return std::wstring();
  switch (error) {
    case SYBEFCON:    // 20002: the connection failed (the open reports it)
    case SYBETIME:    // 20003
    case SYBECONN:    // 20009
    case SYBEPWD:     // 20014: the server's message says more
    case SYBESEOF:    // 20017
    case SYBESMSG:    // 20018: see the server's messages
    case SYBERPND: return std::wstring();  // 20019
    default: break;
  }
  std::wstring message = L"DB-Library error: " + Text(text) + L"\n";
  if (osError != DBNOERR) message += L"Operating-system error: " + Text(osText) + L"\n";
  return message;
}

std::wstring DbLibServerText(int severity, const char* text, const char* server, const char* procedure, int line) {
  if (severity < 11) return std::wstring();
  std::wstring message = L"[FreeTDS][MSSQL Server] ";
  if (server && *server) message += L", Server " + Text(server);
  if (procedure && *procedure) message += L", Procedure " + Text(procedure);
  if (line > 0) message += L", Line " + std::to_wstring(line);
  return message + L"\n" + Text(text);
}

uint32_t CodeOfDbLibType(int type) {
  switch (type) {
    case SYBBIT:
    case SYBBITN: return kTypeBoolean;
    case SYBINT1: return kTypeByte;
    case SYBINT2: return kTypeShort;
    case SYBINTN:
    case SYBINT4: return kTypeLong;
    case SYBINT8: return kTypeLLong;
    case SYBFLT8: return kTypeDouble;
    case SYBREAL: return kTypeFloat;
    case SYBDECIMAL:
    case SYBNUMERIC: return kTypeDouble;
    case SYBDATETIME4:
    case SYBDATETIME:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET: return kTypeDateTime;
    case SYBMSDATE: return kTypeDate;
    case SYBMSTIME: return kTypeTime;
    case SYBVARCHAR: return kTypeVarChar;
    case SYBBINARY:
    case kBigBinary: return kTypeFixedBinary;
    case SYBVARBINARY:
    case kBigVarBinary: return kTypeVarBinary;
    case SYBTEXT:
    case SYBNTEXT: return kTypeText;
    case SYBIMAGE: return kTypeImage;
    case kUniqueIdentifier: return kCodeGuid;
    case SYBMONEY:
    case SYBMONEY4: return kCodeMoney;
    default: return kTypeString;
  }
}

ZCON_DataSource_MSSQL::ZCON_DataSource_MSSQL(const std::wstring& host, const std::wstring& user,
                                             const std::wstring& password, const std::wstring& database,
                                             const std::wstring& port, uint16_t timeout, int32_t dataLimit,
                                             bool requireEncryption)
    : mDatabaseName(database), mDataLimit(dataLimit) {
  std::lock_guard<std::mutex> open(gOpenMutex);
  RequireClientLibrary(gLibsybdb, L"FreeTDS, the SQL Server client library,");
  if (dbinit() == FAIL) throw xReportError(kErrorFailed, String(L"[FreeTDS] Can't initialize lib-db!"));
  try {
    // Installed for good: removing them would silence every other live source.
    dberrhandle(ErrorHandler);
    dbmsghandle(MessageHandler);
    TakeOpenError();  // nothing of an earlier connection is taken for this one's
    InterfacesFile interfaces(MSSQLInterfacesText(host, port, database, timeout, requireEncryption));
    dbsetifile(interfaces.path());
    Login login;
    DBSETLUSER(login.get(), LT::ToUtf8String(user).c_str());
    DBSETLPWD(login.get(), LT::ToUtf8String(password).c_str());
    DBSETLAPP(login.get(), "Zorvane Reports Engine");
    {
      StGlobalEngineUnlock unlock;
      mConnection = tdsdbopen(login.get(), kSection, 1);
    }
    if (!mConnection) {
      std::wstring message = TakeOpenError();
      if (message.empty()) {
        message = L"[FreeTDS] Unable to connect: " + host + L" :: " + database;
        if (requireEncryption) message += L" (an encrypted connection is required; the server may offer none)";
      }
      throw xReportError(kErrorFailed, String(message));
    }
  } catch (...) {
    dbexit();
    throw;
  }
  // From here on the handlers write to this source.
  dbsetuserdata(mConnection, reinterpret_cast<BYTE*>(this));
  const std::string textSize = "SET TEXTSIZE " + std::to_string(dataLimit);
  if (dbcmd(mConnection, textSize.c_str()) == SUCCEED && dbsqlexec(mConnection) == SUCCEED) DrainResults(mConnection);
  // A db-lib session starts with QUOTED_IDENTIFIER off, where "region" is a text: the
  // report's ORDER BY "region" would sort by a constant and a link's WHERE "id"=... match
  // nothing. The engine quotes names with '"', as ODBC sessions (on by default) read them.
  if (dbcmd(mConnection, "SET QUOTED_IDENTIFIER ON") == SUCCEED && dbsqlexec(mConnection) == SUCCEED) {
    DrainResults(mConnection);
  }
  mLastError.clear();
}

ZCON_DataSource_MSSQL::~ZCON_DataSource_MSSQL() {
  dbsetuserdata(mConnection, nullptr);
  dbclose(mConnection);
  std::lock_guard<std::mutex> open(gOpenMutex);
  dbexit();
}

void ZCON_DataSource_MSSQL::NoteValueSize(const std::wstring& column, uint64_t bytes) {
  if (mDataLimit <= 0 || bytes < static_cast<uint64_t>(mDataLimit) || !mColumnsAtLimit.insert(column).second) return;
  if (I_ReportLink* report = GetParentReport()) {
    report->AddLogMessage(I_ReportLink::kLogWarning, L"A value of column \"" + column + L"\" reaches the data limit of " +
                                                         std::to_wstring(mDataLimit) +
                                                         L" bytes (datalimit): the server cuts longer values to it");
  }
}

void ZCON_DataSource_MSSQL::RaisePending(const std::wstring& fallback) {
  const std::wstring message = mLastError.empty() ? fallback : std::exchange(mLastError, std::wstring());
  throw xReportError(kErrorFailed, String(message));
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_MSSQL::SqlSelect(const std::wstring& query, ECursorLocation, ELockType,
                                                               ECursorDirection, smart_ptr<BindValues> binds) {
  std::wstring pasted = query;
  PasteBindLiterals(pasted, binds, SqlServerLiteralStyle());
  mLastError.clear();
  try {
    if (dbcmd(mConnection, LT::ToUtf8String(pasted).c_str()) != SUCCEED || !mLastError.empty()) {
      RaisePending(L"[FreeTDS] Fail on caching report query");
    }
    RETCODE executed;
    {
      StGlobalEngineUnlock unlock;
      executed = dbsqlexec(mConnection);
    }
    if (executed != SUCCEED || !mLastError.empty()) {
      DrainResults(mConnection);
      RaisePending(L"[FreeTDS] Fail on executing report query");
    }
    smart_ptr<I_DataSourceCursor> cursor(
        new ZCON_DataSource_MSSQLCursor(smart_ptr<I_DataSource>(this), mConnection, pasted));
    if (!mLastError.empty()) RaisePending(std::wstring());
    return cursor;
  } catch (const xReportError& e) {
    RaiseQueryFailure(GetParentReport(), query, std::move(binds), e.get_Text(0).wstr());
  }
}

ZCON_DataSource_MSSQLCursor::ZCON_DataSource_MSSQLCursor(smart_ptr<I_DataSource> dataSource, DBPROCESS* connection,
                                                         const std::wstring& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mConnection(connection) {
  CacheData();
}

void ZCON_DataSource_MSSQLCursor::CacheData() {
  mRecordCount = 0;
  // The first result with columns is the cursor ("SET NOCOUNT ON; SELECT ..." gives one
  // without columns first); the rest are read and dropped, a failing one leaving its message.
  RETCODE status;
  while ((status = dbresults(mConnection)) == SUCCEED && dbnumcols(mConnection) == 0) {
    for (STATUS row = dbnextrow(mConnection); row != NO_MORE_ROWS && row != FAIL; row = dbnextrow(mConnection)) {
    }
  }
  if (status == SUCCEED) {
    const int columns = dbnumcols(mConnection);
    for (int c = 1; c <= columns; ++c) {
      AddColumn(Text(dbcolname(mConnection, c)), CodeOfDbLibType(dbcoltype(mConnection, c)));
      mWideTexts.push_back(ServerHoldsUtf16(mConnection, c));
    }
    CacheRecords();
  }
  RequireLiveConnection(mConnection);
  DrainResults(mConnection);
}

void ZCON_DataSource_MSSQLCursor::CacheRecords() {
  const smart_ptr<I_Value> empty = BytesCell();
  auto* source = dynamic_cast<ZCON_DataSource_MSSQL*>(mDataSource.get());
  for (STATUS row = dbnextrow(mConnection); row != NO_MORE_ROWS && row != FAIL; row = dbnextrow(mConnection)) {
    ++mRecordCount;
    for (size_t c = 0; c < mColumns.size(); ++c) {
      Column& column = mColumns[c];
      const int number = static_cast<int>(c) + 1;
      const uint32_t code = mTypes[c];
      const int type = dbcoltype(mConnection, number);
      const BYTE* data = dbdata(mConnection, number);
      const DBINT length = dbdatlen(mConnection, number);
      if (source && data) source->NoteValueSize(get_ColumnName(static_cast<uint32_t>(c)), ServerBytes(type, mWideTexts[c], data, length));
      if (KeepsBytes(code)) {
        column.AppendBytes(reinterpret_cast<const char*>(data), data ? static_cast<size_t>(length) : 0);
        column.Append(data ? empty : NullCell());
        continue;
      }
      if (!data) {
        column.Append(NullCell());
        continue;
      }
      switch (type) {
        case SYBBIT:
        case SYBBITN: column.Append(NumberCell(CreateValueBoolean(), *data)); break;
        case SYBINT1: column.Append(NumberCell(CreateValueByte(), *data)); break;
        case SYBINT2: column.Append(NumberCell(CreateValueShort(), Read<int16_t>(data))); break;
        case SYBINT4: column.Append(NumberCell(CreateValueLong(), Read<int32_t>(data))); break;
        case SYBINT8: column.Append(NumberCell(CreateValueLLong(), Read<int64_t>(data))); break;
        case SYBFLT8: column.Append(DoubleCell(Read<double>(data))); break;
        case SYBREAL: column.Append(DoubleCell(Read<float>(data))); break;
        // Decimals and money keep their digits as numbers: as texts they would go back into SQL
        // quoted ($E's record, a link's value), where N'12.34' * 2 fails converting to int.
        case SYBDECIMAL:
        case SYBNUMERIC:
        case SYBMONEY:
        case SYBMONEY4: column.Append(ConvertedText(mConnection, type, data, length, CreateValueDecimal())); break;
        case kUniqueIdentifier: column.Append(ConvertedText(mConnection, type, data, length)); break;
        case SYBDATETIME:
        case SYBDATETIME4: column.Append(DateTimeCell(mConnection, type, data, length)); break;
        case SYBMSDATE:
        case SYBMSTIME:
        case SYBMSDATETIME2:
        case SYBMSDATETIMEOFFSET: column.Append(CrackedDateCell(mConnection, type, data, code)); break;
        default:
          column.Append(
              TextCell(nullptr, LT::FromUtf8(reinterpret_cast<const char*>(data), static_cast<size_t>(length))));
      }
    }
  }
}

}  // namespace fbl::zsql
