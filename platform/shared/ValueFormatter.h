#pragma once

#include <cstdint>
#include <memory>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// Format kinds. A formatter's pattern (numbers: NumberPattern.h, dates: DatePattern.h)
// decides the text; the kind gives the pattern used when none is given:
//   1 number       "#,##0.###"           5  full date    "EEEE, d MMMM yyyy"
//   2 currency     "#,##0.00 ¤"          10 long date    "d MMMM yyyy"
//   3 percent      "#,##0%"              11 medium date  "d MMM yyyy"
//   4 scientific   "0.###E0"             12 short date   "dd.MM.yyyy"
//                                        13 time         "HH:mm:ss" (a date alone: as 14)
//                                        14 date, time   "yyyy-MM-dd", "HH:mm:ss"
// Dates with a time add " HH:mm:ss" to their date pattern. Numbers under a date kind, or
// another kind (0, 6-9, above 14), take kind 1's pattern; dates under a number kind or
// another kind take kind 14's.
enum EFormat : uint32_t {
  kFormatNone = 0,
  kFormatNumber = 1,
  kFormatCurrency = 2,
  kFormatPercent = 3,
  kFormatScientific = 4,
  kFormatFullDate = 5,
  kFormatLongDate = 10,
  kFormatMediumDate = 11,
  kFormatShortDate = 12,
  kFormatTime = 13,
  kFormatDateTime = 14,
};

// Turns values into display text. Each operation gives null for a null input, a value
// that is no date or time (by its encoding, DateTime.h), or a pattern without any field
// of the value's kind (a date pattern for a number, for example).
class FBL_API I_ValueFormater : public I_Unknown {
 public:
  virtual std::unique_ptr<String> FormatLLong(const int64_t* value) const = 0;
  virtual std::unique_ptr<String> FormatDouble(const double* value) const = 0;
  // A plain decimal text ("-1234.5000") digit for digit; null for another text.
  virtual std::unique_ptr<String> FormatDecimal(const String& text) const = 0;
  virtual std::unique_ptr<String> FormatDate(const uint32_t* date) const = 0;
  virtual std::unique_ptr<String> FormatTime(const uint32_t* time) const = 0;
  virtual std::unique_ptr<String> FormatDateTime(const uint64_t* dateTime) const = 0;
};

// A formatter for the pattern (empty: the kind's own), the kind and a locale named like
// "en-US" or "de-DE" (LocaleSymbols.h; empty: '.' and ',' with English names).
FBL_API smart_ptr<I_ValueFormater> CreateLocalValueFormater(const String& pattern, EFormat kind, const String& locale);

}  // namespace fbl
