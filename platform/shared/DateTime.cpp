/*
 * Packs dates and times into integers, checks them, and converts them to and from text. The
 * parsers share one path: a TextReader walks the characters, ReadDate and ReadTime gather and
 * validate the fields, AtCleanEnd refuses leftover text, and only then is the encoded value
 * written. Encoding itself validates nothing, so parts from another source need IsValidDate or
 * IsValidTime first. Microseconds do not fit the encoding and are read from and added to texts by
 * a separate pair of functions.
 */
#include "platform/shared/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace fbl {

namespace {

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be 1 to 12.
int32_t DaysInMonth(int32_t year, int32_t month) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads 8-bit text from the front; every Read* leaves the position alone when it fails.
class TextReader {
 public:
  // A null text reads as an empty one, so the parsers return false for it.
  explicit TextReader(const char* text) : mAt(text ? text : "") {}

  void SkipBlanks() {
    while (*mAt == ' ' || *mAt == '\t') ++mAt;
  }
  bool AtEnd() const { return *mAt == 0; }
  bool Take(char c) {
    if (*mAt != c) return false;
    ++mAt;
    return true;
  }
  // One to `maxDigits` decimal digits; `count` tells how many there were.
  bool ReadNumber(int32_t maxDigits, int32_t& value, int32_t& count) {
    value = 0;
    count = 0;
    while (count < maxDigits && mAt[count] >= '0' && mAt[count] <= '9') {
      value = value * 10 + (mAt[count] - '0');
      ++count;
    }
    // A longer run of digits fails as a whole instead of being split: with a limit of 2, "123" is
    // not read as 12.
    if (count == 0 || (mAt[count] >= '0' && mAt[count] <= '9')) return false;  // too many digits
    mAt += count;
    return true;
  }
  bool ReadNumber(int32_t maxDigits, int32_t& value) {
    int32_t count = 0;
    return ReadNumber(maxDigits, value, count);
  }
  // Digits of a fraction of a second: the first three give milliseconds, the rest are dropped.
  int32_t ReadMilliseconds() {
    int32_t ms = 0, digits = 0;
    // The loop also passes the digits it drops, so that the reader ends up behind the whole
    // fraction.
    for (; *mAt >= '0' && *mAt <= '9'; ++mAt, ++digits) {
      if (digits < 3) ms = ms * 10 + (*mAt - '0');
    }
    // Short fractions are scaled up: "5" becomes 500 and "05" becomes 50, while "1239" has already
    // stopped at 123.
    for (int32_t d = digits; d < 3; ++d) ms *= 10;
    return ms;
  }

 private:
  const char* mAt;
};

int32_t ExpandYear(int32_t year, int32_t digits, const DTFormat& format) {
  // The number of digits written decides, not the value: "0019" stays the year 19, while "19" gets
  // a century.
  if (digits > 2) return year;
  return year + (year < format.mTwoDigitYearPivot ? format.mBaseAfterPivot : format.mBaseBeforePivot);
}

bool ReadDate(TextReader& in, const DTFormat& format, DateParts& date) {
  int32_t field[3] = {0, 0, 0};
  int32_t digits[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !in.Take(format.mDateSeparator)) return false;
    // Each field may have four digits here, because which one is the year is settled only below;
    // the day and month are then held to two.
    if (!in.ReadNumber(4, field[i], digits[i])) return false;
  }
  int yearAt = 2, monthAt = 1, dayAt = 0;
  if (format.mDateOrder == DTFormat::kMonthDayYear) {
    monthAt = 0;
    dayAt = 1;
  } else if (format.mDateOrder == DTFormat::kYearMonthDay) {
    yearAt = 0;
    dayAt = 2;
  }
  if (digits[monthAt] > 2 || digits[dayAt] > 2) return false;
  // The parts are stored before they are checked, so after a false result the caller must not use
  // them.
  date = {ExpandYear(field[yearAt], digits[yearAt], format), field[monthAt], field[dayAt]};
  return IsValidDate(date);
}

bool ReadTime(TextReader& in, const DTFormat& format, TimeParts& time) {
  if (!in.ReadNumber(2, time.hours) || !in.Take(format.mTimeSeparator) || !in.ReadNumber(2, time.minutes)) {
    return false;
  }
  // Seconds are optional, so "9:05" has to leave zeros here whatever the caller passed in.
  time.seconds = time.milliseconds = 0;
  if (in.Take(format.mTimeSeparator)) {
    if (!in.ReadNumber(2, time.seconds)) return false;
    if (in.Take('.') || in.Take(',')) time.milliseconds = in.ReadMilliseconds();
  }
  return IsValidTime(time);
}

// Skips blanks even when the answer is false, leaving the reader at the next character; the
// date-time parser relies on this.
bool AtCleanEnd(TextReader& in) {
  in.SkipBlanks();
  return in.AtEnd();
}

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

uint32_t EncodeDate(const DateParts& d) {
  // For 2024-03-15 this is 2024 * 512 + 3 * 32 + 15 = 1036399. The masks keep an oversized month
  // or day out of the neighbouring bits but change its value.
  return (static_cast<uint32_t>(d.year) << 9) | (static_cast<uint32_t>(d.month & 0xF) << 5) |
         static_cast<uint32_t>(d.day & 0x1F);
}

uint32_t EncodeTime(const TimeParts& t) {
  return (static_cast<uint32_t>(t.hours & 0x1F) << 27) | (static_cast<uint32_t>(t.minutes & 0x3F) << 21) |
         (static_cast<uint32_t>(t.seconds & 0x3F) << 15) | static_cast<uint32_t>(t.milliseconds & 0x7FFF);
}

uint64_t EncodeDateTime(uint32_t date, uint32_t time) { return (static_cast<uint64_t>(date) << 32) | time; }

DateParts DecodeDate(uint32_t date) {
  return {static_cast<int32_t>(date >> 9), static_cast<int32_t>((date >> 5) & 0xF), static_cast<int32_t>(date & 0x1F)};
}

TimeParts DecodeTime(uint32_t time) {
  return {static_cast<int32_t>(time >> 27), static_cast<int32_t>((time >> 21) & 0x3F),
          static_cast<int32_t>((time >> 15) & 0x3F), static_cast<int32_t>(time & 0x7FFF)};
}

bool IsValidDate(const DateParts& d) {
  // The month is tested before DaysInMonth is called, which would otherwise index outside its
  // table.
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month);
}

bool IsValidTime(const TimeParts& t) {
  return t.hours >= 0 && t.hours <= 23 && t.minutes >= 0 && t.minutes <= 59 && t.seconds >= 0 && t.seconds <= 59 &&
         t.milliseconds >= 0 && t.milliseconds <= 999;
}

int32_t DayOfWeek(const DateParts& d) {
  // Sakamoto's method on the proleptic Gregorian calendar.
  static const int32_t kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the previous year, so a leap day falls at the end of the
  // counted year. For 2024-03-15 the sum is 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 = 5,
  // a Friday.
  const int32_t y = d.month < 3 ? d.year - 1 : d.year;
  return (y + y / 4 - y / 100 + y / 400 + kOffset[d.month - 1] + d.day) % 7;
}

uint64_t GetCurrentDateTime() {
  const auto now = std::chrono::system_clock::now();
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so the two belong to one moment.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  struct tm local {};
  localtime_r(&seconds, &local);
  const uint32_t date = EncodeDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  // tm_sec may be 60 in a leap second, which IsValidTime would refuse, so it is held at 59.
  const uint32_t time =
      EncodeTime({local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int32_t>(millis < 0 ? 0 : millis)});
  return EncodeDateTime(date, time);
}

uint32_t GetCurrentDate() { return DateOf(GetCurrentDateTime()); }

void GetCurrentDateTimeFormat(DTFormat& format) {
  format = DTFormat();
  format.mDateSeparator = '-';
  format.mDateOrder = DTFormat::kYearMonthDay;
}

bool Convert_str_date_aa_fast(const char* text, const DTFormat& format, uint32_t* out) {
  TextReader in(text);
  in.SkipBlanks();
  DateParts date;
  if (!ReadDate(in, format, date) || !AtCleanEnd(in)) return false;
  if (out) *out = EncodeDate(date);
  return true;
}

bool Convert_str_time_aa_fast(const char* text, const DTFormat& format, uint32_t* out) {
  TextReader in(text);
  in.SkipBlanks();
  TimeParts time;
  if (!ReadTime(in, format, time) || !AtCleanEnd(in)) return false;
  if (out) *out = EncodeTime(time);
  return true;
}

bool Convert_str_datetime_aa_fast(const char* text, const DTFormat& format, uint64_t* out) {
  TextReader in(text);
  in.SkipBlanks();
  DateParts date;
  if (!ReadDate(in, format, date)) return false;
  TimeParts time;
  // A date alone keeps the zero time of a fresh TimeParts, which is midnight. Otherwise the blanks
  // are already behind the reader, and a 'T' must be followed directly by the hour.
  if (!AtCleanEnd(in)) {
    if (!in.Take('T')) in.SkipBlanks();
    if (!ReadTime(in, format, time) || !AtCleanEnd(in)) return false;
  }
  if (out) *out = EncodeDateTime(EncodeDate(date), EncodeTime(time));
  return true;
}

std::wstring DateToText(uint32_t date) {
  const DateParts d = DecodeDate(date);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return Widen(buf);
}

std::wstring TimeToText(uint32_t time) {
  const TimeParts t = DecodeTime(time);
  char buf[32];
  if (t.milliseconds != 0) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milliseconds);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
  }
  return Widen(buf);
}

std::wstring DateTimeToText(uint64_t dateTime) { return DateToText(DateOf(dateTime)) + L" " + TimeToText(TimeOf(dateTime)); }

// Only looks for the second ':' and the fraction behind it without validating the rest, so it
// suits a text that a parser has already accepted.
uint32_t SubMillisecondMicros(const char* text) {
  if (!text) return 0;
  // The seconds follow the second ':' (a date before the time has none).
  const char* at = std::strchr(text, ':');
  at = at ? std::strchr(at + 1, ':') : nullptr;
  if (!at) return 0;
  for (++at; *at >= '0' && *at <= '9'; ++at) {
  }
  if (*at != '.' && *at != ',') return 0;
  uint32_t micros = 0;
  int32_t digits = 0;
  for (++at; *at >= '0' && *at <= '9' && digits < 6; ++at, ++digits) {
    if (digits >= 3) micros = micros * 10 + static_cast<uint32_t>(*at - '0');
  }
  // Missing digits count as zeros: "15.1234" collects 4 and becomes 400, while "15.12" stays 0.
  for (int32_t d = std::max(digits, 3); d < 6; ++d) micros *= 10;
  return micros;
}

std::wstring WithSubMillisecondMicros(std::wstring text, uint32_t micros) {
  // More than 999 would need a fourth digit and shift the fraction, so such a value is ignored.
  if (micros == 0 || micros > 999) return text;
  const size_t colon = text.rfind(L':');
  if (colon == std::wstring::npos) return text;
  // The digits must land in the 4th to 6th places, so absent milliseconds are written out first:
  // "13:14:15" and 7 give "13:14:15.000007".
  if (text.find(L'.', colon) == std::wstring::npos) text += L".000";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03u", micros);
  return text + Widen(digits);
}

}  // namespace fbl
