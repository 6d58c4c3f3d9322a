#include "data/ValueFormat.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "LT/text/DecimalText.h"
#include "LT/text/Utf8.h"
#include "platform/shared/DateTime.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ValueFormatter.h"

namespace fbl::zsql {

namespace {

// The format kinds as the plain numbers FormatValue receives.
constexpr int kNumber = kFormatNumber, kScientific = kFormatScientific, kFullDate = kFormatFullDate,
              kLongDate = kFormatLongDate, kDateTime = kFormatDateTime;

bool IsDateFormat(int f) { return f == kFullDate || (f >= kLongDate && f <= kDateTime); }

smart_ptr<I_ValueFormater> MakeFormatter(const std::wstring& pattern, int f, const std::wstring& locale) {
  return CreateLocalValueFormater(String(pattern), static_cast<EFormat>(f), String(locale));
}

// Seconds since the epoch in UTC as a date-time encoding; false before 1970, where the
// broken-down time of the C runtime is not wanted (gmtime_r accepts negative seconds).
bool SecondsToDateTime(int64_t seconds, uint64_t& out) {
  if (seconds < 0) return false;
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  if (!gmtime_r(&t, &parts)) return false;
  // The C runtime counts years from 1900 and months from 0; the encoding uses real ones.
  const DateParts date{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
  if (!IsValidDate(date)) return false;  // a year the encoding cannot hold
  out = EncodeDateTime(EncodeDate(date), EncodeTime({parts.tm_hour, parts.tm_min, parts.tm_sec, 0}));
  return true;
}

std::unique_ptr<String> FormatWholeNumber(const I_Value& value, const std::wstring& pattern, int f,
                                          const std::wstring& locale) {
  if (f == 0) f = kNumber;
  const auto formatter = MakeFormatter(pattern, f, locale);
  const int64_t number = value.get_LLong();
  if (!IsDateFormat(f)) return formatter->FormatLLong(&number);
  uint64_t stamp = 0;
  return SecondsToDateTime(number, stamp) ? formatter->FormatDateTime(&stamp) : nullptr;
}

// The text without the blanks around it (CHAR columns pad theirs).
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text that is a decimal number and nothing else, blanks around it aside: digits with a
// sign, a point and an exponent ("-12.5", "1e5"); not the hexadecimal, infinite or NaN texts
// that strtod also reads.
bool IsNumberText(const std::string& padded) {
  const std::string text = Trimmed(padded);
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    if (++i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

// NaN or an infinity as PostgreSQL (and JavaScript) write them: its double and NUMERIC
// columns keep those as text. Other spellings ("inf", "nan") are texts, as SQLite reads them.
std::optional<double> SpecialDoubleText(const std::string& padded) {
  const std::string text = Trimmed(padded);
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return HUGE_VAL;
  if (text == "-Infinity") return -HUGE_VAL;
  return std::nullopt;
}

// The double a text spells: a decimal number, NaN or an infinity; none for any other text.
std::optional<double> NumberOfText(const std::string& padded) {
  const std::string text = Trimmed(padded);
  if (IsNumberText(text)) return std::strtod(text.c_str(), nullptr);
  return SpecialDoubleText(text);
}

// A number by the formatter: a decimal or a text by its own digits where they are a plain
// decimal (NUMERIC keeps more digits than a double), anything else by its double. A text that
// is no number gives no text, so it shows as itself rather than as 0.
std::unique_ptr<String> FormatReal(const I_ValueFormater& formatter, const I_Value& value) {
  const VALUE_CATEGORY category = value.get_Category();
  const bool text = category == vcString || category == vcText;
  if (value.get_Type() == kTypeNumeric || text) {
    const String digits = value.get_String(-1);
    if (auto shown = formatter.FormatDecimal(digits)) return shown;
    if (text) {
      const std::optional<double> number = NumberOfText(digits.getBufferA());
      return number ? formatter.FormatDouble(&*number) : nullptr;
    }
  }
  const double number = value.get_Double();
  return formatter.FormatDouble(&number);
}

// The format kind a pattern without one asks of a text: a number's for a number, a date's
// for a text with date or time separators; 0 when the text is neither.
int FormatKindForText(const std::string& text) {
  if (IsNumberText(text)) return kNumber;
  return text.find_first_of("-:") != std::string::npos ? kDateTime : 0;
}

// Values of other kinds: numbers by their double, dates and times parsed from their text. A
// pattern without a format kind still applies: a given pattern always decides.
std::unique_ptr<String> FormatByText(const I_Value& value, const std::wstring& pattern, int f,
                                     const std::wstring& locale) {
  if (f == 0 && !pattern.empty()) f = FormatKindForText(value.get_String(-1).getBufferA());
  if (f >= kNumber && f <= kScientific) return FormatReal(*MakeFormatter(pattern, f, locale), value);
  if (!IsDateFormat(f)) return nullptr;
  return FormatDateText(*MakeFormatter(pattern, f, locale), value.get_String(-1));
}

}  // namespace

std::unique_ptr<String> FormatDateText(const I_ValueFormater& formatter, const String& text) {
  DTFormat format;
  GetCurrentDateTimeFormat(format);
  format.mDateOrder = DTFormat::kYearMonthDay;
  const std::string narrow = text.getBufferA();
  const bool hasDate = text.find(L'-') >= 0, hasTime = text.find(L':') >= 0;
  if (hasDate && hasTime) {
    uint64_t stamp = 0;
    return Convert_str_datetime_aa_fast(narrow.c_str(), format, &stamp) ? formatter.FormatDateTime(&stamp) : nullptr;
  }
  uint32_t code = 0;
  if (hasDate) return Convert_str_date_aa_fast(narrow.c_str(), format, &code) ? formatter.FormatDate(&code) : nullptr;
  if (hasTime) return Convert_str_time_aa_fast(narrow.c_str(), format, &code) ? formatter.FormatTime(&code) : nullptr;
  return nullptr;
}

namespace {

bool IsNumberKind(int kind) { return kind >= 4 && kind <= 15; }
bool IsDateKind(int kind) { return kind >= 16 && kind <= 18; }

// The kind to format by: the column's, unless the value is of another category than the
// column says. SQLite keeps dates as ISO text in columns declared DATE, and a computed column
// declares no type at all, so there the value itself decides. 0 means: read from the text.
int KindOfValue(int kind, const I_Value& value) {
  const VALUE_CATEGORY category = value.get_Category();
  const bool text = category == vcString || category == vcText;
  if (IsDateKind(kind)) return text ? 0 : kind;
  if (IsNumberKind(kind)) return kind;
  switch (category) {
    case vcInteger: return kTypeLLong + 1;
    case vcReal: return kTypeDouble + 1;
    case vcDate: return kTypeDate;
    case vcTime: return kTypeDate + 1;
    case vcDateTime: return kTypeDateTime;
    default: return 0;
  }
}

// The text of a decimal with the separator of the current C locale, as doubles print.
std::wstring WithLocalePoint(std::wstring text) {
  const lconv* lc = std::localeconv();
  const char point = lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
  if (point != '.') std::replace(text.begin(), text.end(), L'.', static_cast<wchar_t>(point));
  return text;
}

std::unique_ptr<String> Format(int columnKind, const I_Value& value, const std::wstring& pattern, int f,
                               const std::wstring& locale) {
  // A date column whose value is text: its text read as a date.
  if (IsDateKind(columnKind) && f == 0 && KindOfValue(columnKind, value) == 0) f = kDateTime;
  const int kind = KindOfValue(columnKind, value);
  // A decimal without a pattern shows every digit the database gave, as it wrote them.
  if (value.get_Type() == kTypeNumeric && value.get_Category() == vcReal && pattern.empty() && f == 0) {
    return std::make_unique<String>(WithLocalePoint(value.get_String(-1).wstr()));
  }
  if (kind >= 4 && kind <= 12) return FormatWholeNumber(value, pattern, f, locale);
  if (kind >= 13 && kind <= 15) return FormatReal(*MakeFormatter(pattern, f == 0 ? kNumber : f, locale), value);
  if (kind >= 16 && kind <= 18) {
    const auto formatter = MakeFormatter(pattern, f == 0 ? kDateTime : f, locale);
    const uint64_t code = static_cast<uint64_t>(value.get_LLong());
    const uint32_t low = static_cast<uint32_t>(code);
    if (kind == 16) return formatter->FormatDate(&low);
    if (kind == 17) return formatter->FormatTime(&low);
    return formatter->FormatDateTime(&code);
  }
  return FormatByText(value, pattern, f, locale);
}

LT::LSceneProperty SummaryProperty(const I_Value& value) {
  switch (value.get_Category()) {
    case vcBoolean: return LT::LSceneProperty(value.get_Long());
    case vcInteger: {
      const int64_t whole = value.get_LLong();
      if (whole >= INT32_MIN && whole <= INT32_MAX) return LT::LSceneProperty(static_cast<int32_t>(whole));
      return LT::LSceneProperty(std::wstring(value.get_String(-1).wstr()));
    }
    case vcReal:
      if (value.get_Type() == kTypeNumeric) return LT::LSceneProperty(std::wstring(value.get_String(-1).wstr()));
      return LT::LSceneProperty(value.get_Double());
    case vcDate:
    case vcTime:
    case vcDateTime:
    case vcString:
    case vcText: {
      std::wstring text = value.get_String(-1).wstr();
      if (value.get_Category() == vcString || value.get_Category() == vcText) {
        if (const std::optional<double> special = SpecialDoubleText(LT::ToUtf8String(text))) {
          return LT::LSceneProperty(*special);  // a total over PostgreSQL's NaN is NaN, as its SUM
        }
        double number = 0.0;
        if (!LT::LDecimal::Parse(text) && IsNumberText(LT::ToUtf8String(text)) && ParseNumberText(text, number)) {
          return LT::LSceneProperty(number);
        }
      }
      return LT::LSceneProperty(std::move(text));
    }
    default: return LT::LSceneProperty(value.get_Double());
  }
}

}  // namespace

std::unique_ptr<std::wstring> FormatValue(int valueKind, smart_ptr<const I_Value> value, const std::wstring& pattern,
                                          int formatKind, const std::wstring& locale) {
  std::unique_ptr<std::wstring> result;
  {
    StGlobalEngineLock lock;
    // A null cell shows as no text, not as 0 or as the first of January 1970.
    if (value && !value->get_IsNull()) {
      if (auto text = Format(valueKind, *value, pattern, formatKind, locale)) {
        result = std::make_unique<std::wstring>(std::move(text->wstr()));
      }
    }
  }
  value.reset();  // released after the lock, as the lock guards only the formatting
  return result;
}

int CursorTypeToFormatType(unsigned int code) {
  if (code >= 2 && code <= 14) return static_cast<int>(code) + 1;
  if (code >= 16 && code <= 30) return static_cast<int>(code);
  return 0;
}

unsigned int MapFormatKind(unsigned int kind) {
  static const unsigned int kTable[15] = {0, 2, 1, 3, 4, 8, 7, 9, 6, 11, 10, 11, 12, 13, 14};
  return kind < 15 ? kTable[kind] : 0;
}

LT::LSceneProperty ValueToSceneProperty(smart_ptr<const I_Value> value) {
  if (!value) return LT::LSceneProperty();
  LT::LSceneProperty property;
  {
    StGlobalEngineLock lock;
    property = SummaryProperty(*value);
  }
  value.reset();
  return property;
}

}  // namespace fbl::zsql
