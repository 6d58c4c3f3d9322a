#pragma once

#include <cstdint>
#include <string>

#include "platform/shared/Export.h"

namespace fbl {

// Encodings of dates and times, with real years (1..9999) and months 1..12:
//   date       day in bits 0-4, month in bits 5-8, year from bit 9 upward;
//   time       milliseconds in bits 0-14, seconds 15-20, minutes 21-26, hours 27-31;
//   date-time  the date word in the high 32 bits and the time word in the low ones,
// so encoded values compare in calendar order.
struct DateParts {
  int32_t year = 0, month = 0, day = 0;
};
struct TimeParts {
  int32_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
};

FBL_API uint32_t EncodeDate(const DateParts& date);
FBL_API uint32_t EncodeTime(const TimeParts& time);
FBL_API uint64_t EncodeDateTime(uint32_t date, uint32_t time);
FBL_API DateParts DecodeDate(uint32_t date);
FBL_API TimeParts DecodeTime(uint32_t time);
inline uint32_t DateOf(uint64_t dateTime) { return static_cast<uint32_t>(dateTime >> 32); }
inline uint32_t TimeOf(uint64_t dateTime) { return static_cast<uint32_t>(dateTime); }

FBL_API bool IsValidDate(const DateParts& date);
FBL_API bool IsValidTime(const TimeParts& time);
// 0 Sunday .. 6 Saturday, for a valid date.
FBL_API int32_t DayOfWeek(const DateParts& date);

// How dates are read from text.
struct DTFormat {
  enum Order : int32_t { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };
  char mDateSeparator = '/';
  char mTimeSeparator = ':';
  int32_t mDateOrder = kDayMonthYear;
  // A year written with one or two digits below the pivot is in mBaseAfterPivot's century,
  // otherwise in mBaseBeforePivot's: with 20, "19" is 2019 and "20" is 1920.
  int32_t mTwoDigitYearPivot = 20;
  int32_t mBaseBeforePivot = 1900;
  int32_t mBaseAfterPivot = 2000;
};

// The local date, and the local date and time to the millisecond, now.
FBL_API uint32_t GetCurrentDate();
FBL_API uint64_t GetCurrentDateTime();

// The library's current format for reading dates: ISO order with '-' and ':'.
FBL_API void GetCurrentDateTimeFormat(DTFormat& format);

// Parse 8-bit text into an encoded value; false (and *out untouched) for text that is not
// one. Blanks around the text are allowed. Times are H:MM[:SS[.fraction]] on a 24-hour
// clock; a date-time is a date, blanks or 'T', then a time (a date alone is midnight).
FBL_API bool Convert_str_date_aa_fast(const char* text, const DTFormat& format, uint32_t* out);
FBL_API bool Convert_str_time_aa_fast(const char* text, const DTFormat& format, uint32_t* out);
FBL_API bool Convert_str_datetime_aa_fast(const char* text, const DTFormat& format, uint64_t* out);

// ISO texts: "YYYY-MM-DD", "HH:MM:SS" with ".mmm" when there are milliseconds, and both
// joined by a blank.
FBL_API std::wstring DateToText(uint32_t date);
FBL_API std::wstring TimeToText(uint32_t time);
FBL_API std::wstring DateTimeToText(uint64_t dateTime);

// The microseconds beyond the milliseconds in a time's fraction of a second, its 4th to 6th
// digits ("13:14:15.123456" gives 456; later digits are dropped), for which the time encoding
// has no room; 0 when the text has none.
FBL_API uint32_t SubMillisecondMicros(const char* text);
// An ISO time or date-time text with those microseconds written after its milliseconds:
// "... 13:14:15.123" and 456 give "... 13:14:15.123456"; 0 leaves the text as it is.
FBL_API std::wstring WithSubMillisecondMicros(std::wstring text, uint32_t micros);

}  // namespace fbl
