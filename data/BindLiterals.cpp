#include "data/BindLiterals.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "LT/text/Utf8.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/EngineLock.h"

namespace fbl::zsql {

namespace {

std::wstring Hex(const uint8_t* bytes, size_t count) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0xF]);
  }
  return hex;
}

std::wstring DoubledQuotes(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\'') out.push_back(L'\'');
    out.push_back(c);
  }
  return out;
}

class BackslashStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override {
    std::wstring out = L"'";
    for (wchar_t c : text) {
      switch (c) {
        case L'\'': out += L"\\'"; break;
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\0': out += L"\\0"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out.push_back(c);
      }
    }
    return out + L"'";
  }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"X'" + Hex(bytes, count) + L"'"; }
};

class StandardStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override { return L"'" + DoubledQuotes(text) + L"'"; }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"X'" + Hex(bytes, count) + L"'"; }
};

class SqlServerStyle final : public I_LiteralStyle {
 public:
  // N'...' keeps characters that the database's code page lacks.
  std::wstring QuoteText(const std::wstring& text) const override { return L"N'" + DoubledQuotes(text) + L"'"; }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"0x" + Hex(bytes, count); }
};

// Text as the hexadecimal of its UTF-8 bytes under a character-set introducer: no quote or
// backslash ever appears, so the literal means the same with and without backslash escapes.
class EscapeFreeMySQLStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override {
    const std::string utf8 = LT::ToUtf8String(text);
    return L"_utf8mb4 X'" + Hex(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()) + L"'";
  }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"X'" + Hex(bytes, count) + L"'"; }
};

// Only digits and the separators of an ISO date or time: no value can change the SQL around it.
bool IsIsoText(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (!(c >= L'0' && c <= L'9') && c != L'-' && c != L':' && c != L'.' && c != L' ') return false;
  }
  return true;
}

// The dialect's name of a date (16), time (17) or date-time (18) type.
const wchar_t* DateTypeName(uint32_t type, const wchar_t* date, const wchar_t* time, const wchar_t* dateTime) {
  return type == kTypeDate ? date : type == kTypeTime ? time : dateTime;
}

// DATE '2024-01-05', TIME '...', TIMESTAMP '...', as PostgreSQL and MySQL read them.
std::wstring KeywordDateLiteral(uint32_t type, const std::wstring& iso, const I_LiteralStyle& style) {
  if (!IsIsoText(iso)) return style.QuoteText(iso);
  return std::wstring(DateTypeName(type, L"DATE", L"TIME", L"TIMESTAMP")) + L" '" + iso + L"'";
}

class PostgreSQLTypedStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override {
    std::wstring out = L"E'";
    for (wchar_t c : text) {
      if (c == L'\\' || c == L'\'') out.push_back(c);
      out.push_back(c);
    }
    return out + L"'";
  }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override {
    return L"decode('" + Hex(bytes, count) + L"', 'hex')";
  }
  std::wstring BooleanLiteral(bool value) const override { return value ? L"TRUE" : L"FALSE"; }
  std::wstring DateLiteral(uint32_t type, const std::wstring& iso) const override {
    return KeywordDateLiteral(type, iso, *this);
  }
  std::wstring NullLiteral(uint32_t type) const override {
    const wchar_t* name = nullptr;
    switch (type) {
      case kTypeBoolean: name = L"boolean"; break;
      case kTypeByte:
      case kTypeShort:
      case kTypeLong: name = L"integer"; break;
      case kTypeLLong: name = L"bigint"; break;
      case kTypeFloat:
      case kTypeDouble: name = L"double precision"; break;
      case kTypeNumeric: name = L"numeric"; break;
      case kTypeDate: name = L"date"; break;
      case kTypeTime: name = L"time"; break;
      case kTypeDateTime: name = L"timestamp"; break;
      case kTypeFixedBinary:
      case kTypeVarBinary:
      case kTypeBLOB:
      case kTypeImage: name = L"bytea"; break;
      default: name = L"text";
    }
    return std::wstring(L"CAST(NULL AS ") + name + L")";
  }
};

class MySQLTypedStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override { return EscapeFreeMySQLLiteralStyle().QuoteText(text); }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"X'" + Hex(bytes, count) + L"'"; }
  std::wstring BooleanLiteral(bool value) const override { return value ? L"TRUE" : L"FALSE"; }
  std::wstring DateLiteral(uint32_t type, const std::wstring& iso) const override {
    return KeywordDateLiteral(type, iso, *this);
  }
};

class SqlServerTypedStyle final : public I_LiteralStyle {
 public:
  std::wstring QuoteText(const std::wstring& text) const override { return SqlServerLiteralStyle().QuoteText(text); }
  std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const override { return L"0x" + Hex(bytes, count); }
  std::wstring DateLiteral(uint32_t type, const std::wstring& iso) const override {
    if (!IsIsoText(iso)) return QuoteText(iso);
    return L"CAST('" + iso + L"' AS " + DateTypeName(type, L"date", L"time", L"datetime2") + L")";
  }
};

// Shortest text that reads back as the same double, '.' whatever the locale; SQL has no
// literal for NaN or infinity, so those become NULL.
std::wstring DoubleLiteral(double value) {
  if (!std::isfinite(value)) return L"NULL";
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::wstring(buf, res.ptr);
}

// The ISO text with its milliseconds: a link on a timestamp must find its own row, not the
// one of the whole second.
std::wstring DateLiteral(uint32_t type, const smart_ptr<I_Value>& value, const I_LiteralStyle& style) {
  return style.DateLiteral(type, value->get_String(-1).wstr());
}

std::wstring Literal(const smart_ptr<I_Value>& value, const I_LiteralStyle& style) {
  if (value->get_IsNull()) return L"NULL";
  switch (value->get_Category()) {
    case vcInteger: return std::to_wstring(value->get_LLong());
    case vcBoolean: return style.BooleanLiteral(value->get_Boolean());
    case vcReal: {  // a decimal's text is a literal with every digit it has, once it is plain digits
      if (value->get_Type() == kTypeNumeric) {
        std::wstring text = value->get_String(-1).wstr();
        if (IsPlainDecimal(text)) return text;
      }
      return DoubleLiteral(value->get_Double());
    }
    case vcBinary: return style.BytesLiteral(static_cast<const uint8_t*>(value->begin()), value->get_ByteLength());
    case vcDate: return DateLiteral(kTypeDate, value, style);
    case vcTime: return DateLiteral(kTypeTime, value, style);
    case vcDateTime: return DateLiteral(kTypeDateTime, value, style);
    default: return style.QuoteText(value->get_String(-1).wstr());  // texts, and kinds not known here
  }
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The end of the longest digit run after query[dollar] whose number is 1..count, with that
// number; 0 when there is none ("$0", "$01", or a first digit above the count).
size_t MarkerEnd(const std::wstring& query, size_t dollar, uint64_t count, uint64_t& number) {
  size_t end = 0;
  uint64_t n = 0;
  for (size_t j = dollar + 1; j < query.size() && IsDigit(query[j]); ++j) {
    if (j == dollar + 1 && query[j] == L'0') break;
    n = n * 10 + static_cast<uint64_t>(query[j] - L'0');
    if (n > count) break;
    number = n;
    end = j + 1;
  }
  return end;
}

}  // namespace

const I_LiteralStyle& BackslashLiteralStyle() {
  static const BackslashStyle style;
  return style;
}

const I_LiteralStyle& StandardLiteralStyle() {
  static const StandardStyle style;
  return style;
}

const I_LiteralStyle& SqlServerLiteralStyle() {
  static const SqlServerStyle style;
  return style;
}

const I_LiteralStyle& EscapeFreeMySQLLiteralStyle() {
  static const EscapeFreeMySQLStyle style;
  return style;
}

const I_LiteralStyle& TypedLiteralStyle(SqlDialect dialect) {
  static const PostgreSQLTypedStyle postgres;
  static const MySQLTypedStyle mysql;
  static const SqlServerTypedStyle sqlServer;
  switch (dialect) {
    case SqlDialect::kPostgreSQL: return postgres;
    case SqlDialect::kMySQL: return mysql;
    case SqlDialect::kSqlServer: return sqlServer;
    default: return StandardLiteralStyle();
  }
}

void PasteBindLiterals(std::wstring& query, smart_ptr<BindValues> binds, const I_LiteralStyle& style) {
  {
    StGlobalEngineLock lock;
    if (binds && binds->get_Count() > 0) {
      std::vector<std::optional<std::wstring>> literals(binds->get_Count());
      for (uint32_t i = 0; i < binds->get_Count(); ++i) {
        if (const smart_ptr<I_Value> value = binds->get_ItemAt(i)) literals[i] = Literal(value, style);
      }
      std::wstring out;
      out.reserve(query.size());
      for (size_t i = 0; i < query.size();) {
        uint64_t number = 0;
        const size_t end = query[i] == L'$' ? MarkerEnd(query, i, literals.size(), number) : 0;
        // A marker whose element is null stays, digits and all.
        if (end != 0 && literals[number - 1]) {
          out += *literals[number - 1];
          i = end;
        } else {
          out.push_back(query[i++]);
        }
      }
      query = std::move(out);
    }
  }
  binds.reset();
}

}  // namespace fbl::zsql
