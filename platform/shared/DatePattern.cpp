#include "platform/shared/DatePattern.h"

#include "platform/shared/PatternQuote.h"

namespace fbl {

namespace {

std::wstring Padded(int64_t value, size_t width) {
  std::wstring digits = std::to_wstring(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return value < 0 ? L"-" + digits : digits;
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DayOfYear(const DateParts& date) {
  static const int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kBefore[date.month - 1] + date.day + (date.month > 2 && IsLeapYear(date.year) ? 1 : 0);
}

// The day of the week counted from the locale's first day: 0 to 6.
int32_t LocalDayOfWeek(const DateParts& date, const LocaleSymbols& symbols) {
  return (DayOfWeek(date) - symbols.firstDayOfWeek + 7) % 7;
}

// The week of a period (a month or a year) that holds its day `day`, as ICU counts weeks: they
// start on the locale's first day of the week, and the week that holds the period's day 1 is
// week 1 when the period has at least the locale's minimal days of it, else week 0.
int32_t WeekOfPeriod(int32_t day, int32_t localDayOfWeek, const LocaleSymbols& symbols) {
  const int32_t first = ((localDayOfWeek - day + 1) % 7 + 7) % 7;  // the local day of the period's day 1
  return (day - 1 + first) / 7 + (7 - first >= symbols.minimalDays ? 1 : 0);
}

// The week of the year: week 0 is the last week of the year before, and a last week whose
// days in the next year are enough for a week there is that year's week 1.
int32_t WeekOfYear(const DateParts& date, const LocaleSymbols& symbols) {
  const int32_t dayOfYear = DayOfYear(date), local = LocalDayOfWeek(date, symbols);
  const int32_t week = WeekOfPeriod(dayOfYear, local, symbols);
  if (week == 0) return WeekOfYear({date.year - 1, 12, 31}, symbols);
  const int32_t daysInNextYear = dayOfYear + 6 - local - (IsLeapYear(date.year) ? 366 : 365);
  return daysInNextYear >= symbols.minimalDays ? 1 : week;
}

// A name from a 0-based table, empty for a part the value lacks.
template <size_t N>
std::wstring Name(const std::array<std::wstring, N>& names, int32_t index, size_t letters) {
  if (index < 0 || static_cast<size_t>(index) >= N) return std::wstring();
  const std::wstring& name = names[static_cast<size_t>(index)];
  return letters >= 5 ? name.substr(0, 1) : name;
}

// The text of one run of `count` equal field letters; false for a letter that is no field.
bool FormatField(wchar_t letter, size_t count, const LocaleSymbols& symbols, const DateParts& date,
                 const TimeParts& time, std::wstring& out) {
  const int32_t hour12 = time.hours % 12 == 0 ? 12 : time.hours % 12;
  switch (letter) {
    case L'y':
    case L'Y':
      out += count == 2 ? Padded(date.year % 100, 2) : Padded(date.year, count);
      return true;
    case L'M':
    case L'L':
      if (count <= 2) {
        out += Padded(date.month, count);
      } else {
        out += Name(count == 3 ? symbols.shortMonths : symbols.months, date.month - 1, count);
      }
      return true;
    case L'd':
      out += Padded(date.day, count);
      return true;
    case L'E':
      if (IsValidDate(date)) out += Name(count <= 3 ? symbols.shortDays : symbols.days, DayOfWeek(date), count);
      return true;
    case L'e':
    case L'c':  // the day of the week: 1-2 letters its number from the locale's first day
      if (!IsValidDate(date)) return true;
      if (count <= 2) {
        out += Padded(LocalDayOfWeek(date, symbols) + 1, count);
      } else {
        out += Name(count == 3 ? symbols.shortDays : symbols.days, DayOfWeek(date), count);
      }
      return true;
    case L'u':  // the year, never cut to two digits
      out += Padded(date.year, count);
      return true;
    case L'G':  // the era, in English: the system's locales name none for this calendar
      if (IsValidDate(date)) out += count <= 3 ? L"AD" : count == 4 ? L"Anno Domini" : L"A";
      return true;
    case L'Q':
    case L'q': {  // the quarter: 1-2 letters its number, 3 "Q2", 4 "2nd quarter"
      static const wchar_t* const kQuarters[4] = {L"1st quarter", L"2nd quarter", L"3rd quarter", L"4th quarter"};
      const int32_t quarter = (date.month - 1) / 3 + 1;
      if (date.month < 1) {
        out += Padded(0, count);
      } else if (count <= 2 || count >= 5) {
        out += Padded(quarter, count >= 5 ? 1 : count);
      } else {
        out += count == 3 ? L"Q" + std::to_wstring(quarter) : kQuarters[quarter - 1];
      }
      return true;
    }
    case L'D':
      out += Padded(IsValidDate(date) ? DayOfYear(date) : 0, count);
      return true;
    case L'F':  // the day of the week's turn in the month: the 2nd Tuesday is 2
      out += Padded(date.day > 0 ? (date.day - 1) / 7 + 1 : 0, count);
      return true;
    case L'w':
      out += Padded(IsValidDate(date) ? WeekOfYear(date, symbols) : 0, count);
      return true;
    case L'W':
      out += Padded(IsValidDate(date) ? WeekOfPeriod(date.day, LocalDayOfWeek(date, symbols), symbols) : 0, count);
      return true;
    case L'H':
      out += Padded(time.hours, count);
      return true;
    case L'k':
      out += Padded(time.hours == 0 ? 24 : time.hours, count);
      return true;
    case L'h':
      out += Padded(hour12, count);
      return true;
    case L'K':
      out += Padded(time.hours % 12, count);
      return true;
    case L'a':
      out += time.hours < 12 ? symbols.am : symbols.pm;
      return true;
    case L'm':
      out += Padded(time.minutes, count);
      return true;
    case L's':
      out += Padded(time.seconds, count);
      return true;
    case L'S': {
      std::wstring fraction = Padded(time.milliseconds, 3);
      fraction.resize(count, L'0');
      out += fraction;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::wstring> FormatDateTimeParts(const std::wstring& pattern, const LocaleSymbols& symbols,
                                                const DateParts& date, const TimeParts& time) {
  std::wstring out;
  bool anyField = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = pattern[i];
    if (c == L'\'') {
      i = ReadQuotedLiteral(pattern, i, out);
      continue;
    }
    size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == c) ++count;
    if (FormatField(c, count, symbols, date, time, out)) {
      anyField = true;
      i += count - 1;
    } else {
      out.push_back(c);
    }
  }
  if (!anyField) return std::nullopt;
  return out;
}

}  // namespace fbl
