/*
 * Converts the date, time and date-time values to and from text with one template body for all
 * three. An empty codec object passed as the first argument selects, by overload, the matching
 * function of DateTime.h.
 */
#include "platform/shared/DateValue.h"

namespace fbl {

namespace {

std::wstring ToText(DateCodec, uint32_t value) { return DateToText(value); }
std::wstring ToText(TimeCodec, uint32_t value) { return TimeToText(value); }
std::wstring ToText(DateTimeCodec, uint64_t value) { return DateTimeToText(value); }

bool FromText(DateCodec, const char* text, const DTFormat& format, uint32_t* out) {
  return Convert_str_date_aa_fast(text, format, out);
}
bool FromText(TimeCodec, const char* text, const DTFormat& format, uint32_t* out) {
  return Convert_str_time_aa_fast(text, format, out);
}
bool FromText(DateTimeCodec, const char* text, const DTFormat& format, uint64_t* out) {
  return Convert_str_datetime_aa_fast(text, format, out);
}

}  // namespace

template <class Codec>
String Value_encoded<Codec>::get_String(int32_t maxLength) const {
  if (mIsNull) return String();
  const String text(WithSubMillisecondMicros(ToText(Codec(), mValue), mMicros));
  return maxLength < 0 ? text : text.left(maxLength);
}

template <class Codec>
void Value_encoded<Codec>::put_String(const String& text) {
  DTFormat format;
  // Reading uses the library's current format, not the defaults of DTFormat, so the texts written
  // by get_String can be read back.
  GetCurrentDateTimeFormat(format);
  Storage parsed = 0;
  const std::string narrow = text.getBufferA();
  if (FromText(Codec(), narrow.c_str(), format, &parsed)) {
    // Set clears the microseconds, so they have to be stored after it.
    Set(parsed);
    put_SubMillisecondMicros(SubMillisecondMicros(narrow.c_str()));
  } else {
    mValue = 0;
    mIsNull = true;
  }
}

// The template bodies above are visible only here, so a further codec needs its own instantiation
// line.
template class Value_encoded<DateCodec>;
template class Value_encoded<TimeCodec>;
template class Value_encoded<DateTimeCodec>;

}  // namespace fbl
