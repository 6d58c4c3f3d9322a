#pragma once

#include <optional>
#include <string>

#include "platform/shared/DateTime.h"
#include "platform/shared/LocaleSymbols.h"

namespace fbl {

// Formats date and time parts by a pattern in the Unicode (LDML) notation: "yyyy-MM-dd",
// "dd.MM.yyyy", "HH:mm:ss", "d MMM yyyy", "EEEE, d MMMM yyyy h:mm a". Letters:
//   y, Y   year (Y is read as the calendar year); yy gives the last two digits
//   M, L   month: 1-2 letters a number, 3 the short name, 4 the name, 5 its first letter
//   d      day of the month        E  day of the week (1-3 short name, 4 the name)
//   H, k   hour 0-23, 1-24         h, K  hour 1-12, 0-11      a  AM or PM
//   m, s   minutes, seconds        S  fraction of a second, one digit per letter
//   u      year, never cut to two digits      G  era (AD)    D  day of the year
//   Q, q   quarter: 1-2 letters a number, 3 "Q2", 4 "2nd quarter"
//   e, c   day of the week: 1-2 letters its number from the locale's first day, 3-5 as E
//   w, W   week of the year and of the month by the locale's rules (first day, minimal days)
//   F      the day of the week's turn in the month (the 2nd Tuesday: 2)
// Repeating a number letter pads it with zeros; 'text' is literal and '' a single quote.
// Other letters and characters are copied. Empty when the pattern has no field at all.
// Names come from the locale; a part the value lacks (the date of a time) shows as 0.
std::optional<std::wstring> FormatDateTimeParts(const std::wstring& pattern, const LocaleSymbols& symbols,
                                                const DateParts& date, const TimeParts& time);

}  // namespace fbl
