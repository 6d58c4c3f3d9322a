#include "platform/shared/DatePattern.h"

#include "platform/shared/PatternQuote.h"

namespace fbl {

namespace {

std::wstring Padded(int64_t value, size_t width) {
  std::wstring digits = std::to_wstring(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return value < 0 ? L"-" + digits : digits;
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
