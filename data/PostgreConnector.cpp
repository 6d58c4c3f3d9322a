#include "data/PostgreConnector.h"


#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>

#include "LT/text/Utf8.h"
#include "data/ClientFailure.h"
#include "data/ClientLibrary.h"
#include "data/ConnectionNumber.h"
#include "data/ConnectionSwitch.h"
#include "data/MoneyText.h"
#include "data/TextCells.h"
#include "platform/lazy/Libpq.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"

namespace fbl::zsql {
namespace {

struct ResultDeleter {
  void operator()(pg_result* result) const { PQclear(result); }
};
using Result = std::unique_ptr<pg_result, ResultDeleter>;

constexpr uint32_t kOidBool = 16, kOidBytea = 17, kOidInt8 = 20, kOidInt2 = 21, kOidInt4 = 23, kOidText = 25;
constexpr uint32_t kOidFloat4 = 700, kOidFloat8 = 701, kOidDate = 1082, kOidTime = 1083;
constexpr uint32_t kOidTimestamp = 1114, kOidTimestampTz = 1184, kOidTimeTz = 1266, kOidNumeric = 1700;
constexpr uint32_t kOidMoney = 790;

// The keywords this libpq understands; a key outside them would make PQconnectdb fail.
const std::unordered_set<std::wstring>& LibpqKeywords() {
  static const std::unordered_set<std::wstring> keywords = [] {
    std::unordered_set<std::wstring> names;
    PQconninfoOption* options = PQconndefaults();
    for (PQconninfoOption* o = options; o && o->keyword; ++o) names.insert(LT::FromUtf8(o->keyword, std::strlen(o->keyword)));
    PQconninfoFree(options);
    return names;
  }();
  return keywords;
}

std::wstring ConnectionMessage(const pg_conn* connection) {
  return ClientMessage(connection ? PQerrorMessage(connection) : nullptr, L"could not connect to the PostgreSQL server");
}

// The message of a result that is not a row set, or of the connection when it has none.
std::wstring ResultMessage(const pg_result* result, const pg_conn* connection) {
  std::wstring message = ClientMessage(result ? PQresultErrorMessage(result) : nullptr, L"");
  if (message.empty()) message = ClientMessage(PQerrorMessage(connection), L"");
  if (message.empty() && result) message = ClientMessage(PQresStatus(PQresultStatus(result)), L"");
  return message.empty() ? L"the PostgreSQL server ended the query without a message" : message;
}

// One bind value as libpq gets it: text, bytes, or SQL NULL.
struct Parameter {
  std::vector<char> bytes;
  bool isNull = true;
  int format = 0;  // 0 text, 1 bytes
};

Parameter ToParameter(const smart_ptr<I_Value>& value) {
  if (!value || value->get_IsNull()) return {};
  switch (value->get_Category()) {
    case vcBinary: {
      const auto* binary = static_cast<const I_ValueBinary*>(value->QueryInterface(I_ValueBinary::kInterfaceId));
      if (!binary) return {};
      Parameter p{std::vector<char>(value->get_ByteLength()), false, 1};
      binary->CopyBytesOut(p.bytes.data(), static_cast<uint32_t>(p.bytes.size()));
      return p;
    }
    // Dates and times as their ISO text, milliseconds and all: a link on a timestamp must find
    // its own row, not the one of the whole second.
    default: return {LT::ToUtf8(value->get_String(-1).wstr()), false, 0};
  }
}

// The first bind value (numbered from 1) whose text holds a NUL character, 0 when none does:
// libpq sends a text parameter up to its first NUL, and PostgreSQL texts cannot hold one, so
// such a value would arrive cut without a word.
uint32_t ParameterWithNul(const smart_ptr<BindValues>& binds) {
  for (uint32_t i = 0; binds && i < binds->get_Count(); ++i) {
    const smart_ptr<I_Value> value = binds->get_ItemAt(i);
    if (!value || value->get_IsNull() || value->get_Category() == vcBinary) continue;
    if (value->get_String(-1).wstr().find(L'\0') != std::wstring::npos) return i + 1;
  }
  return 0;
}

// The server's type of a bind value, as given when the server cannot tell it from the query
// ("$2 IS NULL"): the value's own kind, text for a text or an absent value.
Oid TypeOfParameter(const smart_ptr<I_Value>& value) {
  switch (value ? value->get_Type() : kTypeString) {
    case kTypeBoolean: return kOidBool;
    case kTypeByte:
    case kTypeShort:
    case kTypeLong: return kOidInt4;
    case kTypeLLong: return kOidInt8;
    case kTypeFloat:
    case kTypeDouble: return kOidFloat8;
    case kTypeNumeric: return kOidNumeric;
    case kTypeDate: return kOidDate;
    case kTypeTime: return kOidTime;
    case kTypeDateTime: return kOidTimestamp;
    case kTypeFixedBinary:
    case kTypeVarBinary:
    case kTypeBLOB: return kOidBytea;
    default: return kOidText;
  }
}

// The parameter whose type the server could not determine, numbered from 1 as its message
// names it; 0 when that is not why the statement failed, -1 when the message names none (a
// server speaking another language).
int UndeterminedParameter(const pg_result* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (!state || std::strcmp(state, "42P18") != 0) return 0;
  const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  const char* dollar = message ? std::strstr(message, "parameter $") : nullptr;
  return dollar ? std::atoi(dollar + std::strlen("parameter $")) : -1;
}

// A timetz or timestamptz text without its zone: the server's local time is kept as written.
std::string WithoutZone(const char* text) {
  std::string s(text);
  size_t sign = s.rfind('+');
  if (sign == std::string::npos) sign = s.rfind('-');
  // A '-' inside the date part is no zone: a zone follows the time's ':'.
  if (sign != std::string::npos && sign > 0 && s.find(':') < sign) s.resize(sign);
  return s;
}

smart_ptr<I_Value> TextValue(const char* text, int length, uint32_t code) {
  // A boolean value, so that a script's false is false; it still shows as 1 or 0.
  if (code == kTypeBoolean) return TextCell(CreateValueBoolean(), text[0] == 't' ? L"1" : L"0");
  const std::wstring wide = LT::FromUtf8(text, static_cast<size_t>(length));
  switch (code) {
    case kTypeLong: return TextCell(CreateValueLong(), wide);
    case kTypeLLong: return TextCell(CreateValueLLong(), wide);
    // NaN and the infinities are no number value; NumberOrText keeps their text.
    case kTypeFloat:
    case kTypeDouble: return NumberOrText(CreateValueDouble(), wide);
    case kTypeNumeric: return NumberOrText(CreateValueDecimal(), wide);
    default: return TextCell(nullptr, wide);
  }
}

// A money amount as a decimal of the server's digits, which sums and formats can use; the
// locale text it came as when it holds none.
smart_ptr<I_Value> MoneyValue(const char* text, int length, int digits) {
  const std::wstring wide = LT::FromUtf8(text, static_cast<size_t>(length));
  const std::wstring decimal = MoneyDecimalText(wide, digits);
  return decimal.empty() ? TextCell(nullptr, wide) : TextCell(CreateValueDecimal(), decimal);
}

}  // namespace

uint32_t CodeOfPostgreType(uint32_t oid) {
  switch (oid) {
    case kOidBool: return kTypeBoolean;
    case kOidBytea: return kTypeBLOB;
    case kOidInt8: return kTypeLLong;
    case kOidInt2:
    case kOidInt4: return kTypeLong;
    case kOidFloat4:
    case kOidFloat8: return kTypeDouble;
    case kOidDate: return kTypeDate;
    case kOidTime:
    case kOidTimeTz: return kTypeTime;
    case kOidTimestamp:
    case kOidTimestampTz: return kTypeDateTime;
    case kOidNumeric:
    case kOidMoney: return kTypeNumeric;
    default: return kTypeString;
  }
}

ConnectionParams PostgreKeywords(const ConnectionParams& params) {
  RequireClientLibrary(gLibpq, L"The PostgreSQL client library");
  ConnectionParams keywords;
  const auto& known = LibpqKeywords();
  for (const auto& [key, value] : params) {
    if (known.count(key)) keywords[key] = value;
  }
  // The stand-ins replace the keyword, as a connection URL's "timeout" and "socket" do.
  for (const auto& [standIn, keyword] : {std::pair{L"timeout", L"connect_timeout"}, std::pair{L"socket", L"host"}}) {
    if (const auto found = params.find(standIn); found != params.end()) keywords[keyword] = found->second;
  }
  if (!keywords.count(L"connect_timeout") && !std::getenv("PGCONNECT_TIMEOUT")) {
    keywords[L"connect_timeout"] = std::to_wstring(kDefaultConnectSeconds);
  }
  // "ssl=true" asks for TLS with the server's certificate checked, as it does of MySQL; left
  // out, libpq would quietly connect in the clear. libpq's own sslmode, when given, decides.
  if (ReadSwitch(params, L"ssl") && !keywords.count(L"sslmode")) {
    keywords[L"sslmode"] = L"verify-full";
  }
  return keywords;
}

std::string PostgreConnectionText(const ConnectionParams& params) {
  std::wstring text;
  for (const auto& [key, value] : params) {
    if (value.find(L'\0') != std::wstring::npos) {
      throw xReportError(kErrorFailed, String(L"The connection parameter \"" + key + L"\" holds a NUL character"));
    }
    text += key + L"='";
    for (wchar_t c : value) {
      if (c == L'\'' || c == L'\\') text.push_back(L'\\');
      text.push_back(c);
    }
    text += L"' ";
  }
  return LT::ToUtf8String(text);
}

ZCON_DataSource_Postgre::ZCON_DataSource_Postgre(const ConnectionParams& params) {
  const ConnectionParams keywords = PostgreKeywords(params);
  if (const auto db = keywords.find(L"dbname"); db != keywords.end()) {
    if (db->second.empty()) RaiseNoDatabaseName();
    mDatabaseName = db->second;
  }
  const std::string text = PostgreConnectionText(keywords);
  {
    StGlobalEngineUnlock unlock;
    mConnection = PQconnectdb(text.c_str());
  }
  if (!mConnection || PQstatus(mConnection) != CONNECTION_OK) {
    const std::wstring message = ConnectionMessage(mConnection);
    PQfinish(mConnection);
    mConnection = nullptr;
    throw xReportError(kErrorFailed, String(message));
  }
  // The server's notices ("table does not exist, skipping") go to the report's log, not to
  // the host's standard error.
  PQsetNoticeProcessor(mConnection, &ZCON_DataSource_Postgre::Notice, this);
  // The cursor reads texts as UTF-8 and dates in ISO order, whatever the server's defaults.
  PQsetClientEncoding(mConnection, "UTF8");
  Result(PQexec(mConnection, "SET DATESTYLE TO ISO;"));
}

ZCON_DataSource_Postgre::~ZCON_DataSource_Postgre() { PQfinish(mConnection); }

int ZCON_DataSource_Postgre::MoneyFractionDigits() {
  // Money is written in the session's lc_monetary, which a query may have just set: the
  // server's own text of 1 shows how many fraction digits it writes now.
  const Result one(PQexec(mConnection, "SELECT 1::money::text"));
  if (!one || PQresultStatus(one.get()) != PGRES_TUPLES_OK || PQntuples(one.get()) != 1) return 2;
  const char* text = PQgetvalue(one.get(), 0, 0);
  return fbl::zsql::MoneyFractionDigits(LT::FromUtf8(text, std::strlen(text)));
}

void ZCON_DataSource_Postgre::Notice(void* source, const char* message) {
  if (I_ReportLink* report = static_cast<ZCON_DataSource_Postgre*>(source)->GetParentReport()) {
    report->AddLogMessage(I_ReportLink::kLogWarning, ClientMessage(message, L""));
  }
}

pg_result* ZCON_DataSource_Postgre::Execute(const std::string& query, const smart_ptr<BindValues>& binds) {
  if (!binds || binds->get_Count() == 0) {
    StGlobalEngineUnlock unlock;
    return PQexec(mConnection, query.c_str());
  }
  const uint32_t count = binds->get_Count();
  std::vector<Parameter> parameters;
  parameters.reserve(count);
  std::vector<const char*> values(count, nullptr);
  std::vector<int> lengths(count, 0), formats(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    Parameter& p = parameters.emplace_back(ToParameter(binds->get_ItemAt(i)));
    if (p.isNull) continue;
    if (p.format == 0) p.bytes.push_back('\0');  // texts go 0-terminated
    values[i] = p.bytes.data();
    lengths[i] = static_cast<int>(p.format == 0 ? p.bytes.size() - 1 : p.bytes.size());
    formats[i] = p.format;
  }
  // Parameters go untyped (no type list: even one of unspecified types would declare
  // parameters the query does not use), so the server types each from where it stands, as it
  // would a quoted literal. Where it cannot ("$2 IS NULL"), it refuses the statement before
  // running it; that parameter then gets its value's own type and the statement goes again.
  std::vector<Oid> types;
  for (;;) {
    pg_result* result = nullptr;
    {
      StGlobalEngineUnlock unlock;
      result = PQexecParams(mConnection, query.c_str(), static_cast<int>(count), types.empty() ? nullptr : types.data(),
                            values.data(), lengths.data(), formats.data(), 0);
    }
    const int undetermined = UndeterminedParameter(result);
    bool typed = false;
    for (uint32_t i = 0; undetermined != 0 && i < count; ++i) {
      const bool named = undetermined < 0 || static_cast<uint32_t>(undetermined) == i + 1;
      if (types.empty()) types.assign(count, 0);
      if (named && types[i] == 0) {
        types[i] = TypeOfParameter(binds->get_ItemAt(i));
        typed = true;
      }
    }
    if (!typed) return result;
    PQclear(result);
  }
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_Postgre::SqlSelect(const std::wstring& query, ECursorLocation,
                                                                 ELockType, ECursorDirection,
                                                                 smart_ptr<BindValues> binds) {
  if (!mConnection) return nullptr;
  if (const uint32_t n = ParameterWithNul(binds)) {
    RaiseQueryFailure(GetParentReport(), query, std::move(binds),
                      L"The text of parameter $" + std::to_wstring(n) +
                          L" holds a NUL character, which a PostgreSQL text cannot hold; it was not sent");
  }
  const Result result(Execute(LT::ToUtf8String(query), binds));
  switch (result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR) {
    case PGRES_TUPLES_OK:
      return smart_ptr<I_DataSourceCursor>(
          new ZCON_DataSource_PostgreCursor(smart_ptr<I_DataSource>(this), result.get(), query));
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY: return nullptr;
    default: RaiseQueryFailure(GetParentReport(), query, std::move(binds), ResultMessage(result.get(), mConnection));
  }
}

ZCON_DataSource_PostgreCursor::ZCON_DataSource_PostgreCursor(smart_ptr<I_DataSource> dataSource,
                                                             const pg_result* result, const std::wstring& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mResult(result) {
  CacheData();
  mResult = nullptr;
}

ZCON_DataSource_PostgreCursor::~ZCON_DataSource_PostgreCursor() = default;

void ZCON_DataSource_PostgreCursor::FromHex(const char* text, std::vector<char>& bytes) const {
  size_t length = 0;
  unsigned char* decoded = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
  bytes.assign(decoded, decoded + (decoded ? length : 0));
  PQfreemem(decoded);
}

void ZCON_DataSource_PostgreCursor::CacheData() {
  mRecordCount = 0;
  const int count = PQnfields(mResult);
  for (int c = 0; c < count; ++c) {
    const char* name = PQfname(mResult, c);
    const uint32_t oid = PQftype(mResult, c);
    AddColumn(LT::FromUtf8(name, std::strlen(name)), CodeOfPostgreType(oid));
    if (oid == kOidTimeTz || oid == kOidTimestampTz) mZoneColumns.insert(c);
    if (oid == kOidMoney) mMoneyColumns.insert(c);
  }
  if (!mMoneyColumns.empty()) {
    if (auto* source = dynamic_cast<ZCON_DataSource_Postgre*>(mDataSource.get())) mMoneyDigits = source->MoneyFractionDigits();
  }
  CacheRecords();
}

void ZCON_DataSource_PostgreCursor::CacheRecords() {
  const smart_ptr<I_Value> empty = BytesCell();
  const DTFormat format = IsoDateFormat();
  const int rows = PQntuples(mResult);
  for (Column& column : mColumns) column.Reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    ++mRecordCount;
    for (int c = 0; c < static_cast<int>(mColumns.size()); ++c) {
      Column& column = mColumns[c];
      const uint32_t code = mTypes[c];
      if (code == kTypeBLOB) {
        std::vector<char> bytes;
        if (!PQgetisnull(mResult, r, c) && PQgetlength(mResult, r, c) > 0) FromHex(PQgetvalue(mResult, r, c), bytes);
        column.AppendBytes(bytes.data(), bytes.size());
      }
      if (PQgetisnull(mResult, r, c)) {
        column.Append(NullCell());
        continue;
      }
      const char* text = PQgetvalue(mResult, r, c);
      if (!text) {
        column.Append(empty);
        continue;
      }
      switch (code) {
        case kTypeBLOB: column.Append(empty); break;
        case kTypeDate:
        case kTypeTime:
        case kTypeDateTime:
          column.Append(DateCell(code, mZoneColumns.count(c) ? WithoutZone(text).c_str() : text, format));
          break;
        default:
          if (mMoneyColumns.count(c)) {
            column.Append(MoneyValue(text, PQgetlength(mResult, r, c), mMoneyDigits));
          } else {
            column.Append(TextValue(text, PQgetlength(mResult, r, c), code));
          }
      }
    }
  }
}

}  // namespace fbl::zsql
