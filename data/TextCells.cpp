/*
 * Turns the text of one cell into a typed value and falls back to a text value where the type
 * cannot hold it. DateCell picks a parser by type code, NumberOrText lets a number object read the
 * text and checks what it kept, and both use TextCell for the fallback. The functions share no
 * state.
 */
#include "data/TextCells.h"

#include <cstring>

#include "LT/text/Utf8.h"
#include "platform/shared/DateValue.h"

namespace fbl::zsql {
namespace {

template <class DateClass, class Parse>
smart_ptr<I_Value> ParsedDate(const char* text, const DTFormat& format, Parse parse) {
  auto* date = new DateClass;
  smart_ptr<I_Value> value(date);
  typename DateClass::Storage encoded = 0;
  // On a failed parse neither put runs and the value stays as constructed; DateCell finds that
  // case through get_IsNull.
  if (parse(text, format, &encoded)) {
    date->put_LLong(static_cast<int64_t>(encoded));
    date->put_SubMillisecondMicros(SubMillisecondMicros(text));
  }
  return value;
}

}  // namespace

DTFormat IsoDateFormat() {
  DTFormat format;
  GetCurrentDateTimeFormat(format);
  format.mDateSeparator = '-';
  format.mDateOrder = DTFormat::kYearMonthDay;
  return format;
}

smart_ptr<I_Value> DateCell(uint32_t code, const char* text, const DTFormat& format) {
  smart_ptr<I_Value> value;
  switch (code) {
    case kTypeDate: value = ParsedDate<Value_date>(text, format, Convert_str_date_aa_fast); break;
    case kTypeTime: value = ParsedDate<Value_time>(text, format, Convert_str_time_aa_fast); break;
    default: value = ParsedDate<Value_datetime>(text, format, Convert_str_datetime_aa_fast); break;
  }
  // What no date value holds stays as the server wrote it, rather than turning into a NULL.
  if (value->get_IsNull() && text && *text) return TextCell(nullptr, LT::FromUtf8(text, std::strlen(text)));
  return value;
}

smart_ptr<I_Value> NullCell() {
  smart_ptr<I_Value> value(new Value_Numeric_Nullable<bool>);
  value->put_IsNull(true);
  return value;
}

smart_ptr<I_Value> BytesCell() { return TextCell(nullptr, std::wstring()); }

smart_ptr<I_Value> TextCell(smart_ptr<I_Value> number, const std::wstring& text) {
  smart_ptr<I_Value> value = number ? std::move(number) : smart_ptr<I_Value>(new Value_string(static_cast<uint32_t>(text.size())));
  value->put_String(String(text));
  return value;
}

smart_ptr<I_Value> NumberOrText(smart_ptr<I_Value> number, const std::wstring& text) {
  smart_ptr<I_Value> value = TextCell(std::move(number), text);
  // An integer is compared with the text it came from: if "007" reads back as "7", the text wins.
  // Reals are not compared, so a real counts as lost only when it is null.
  const bool lost = value->get_IsNull() || (value->get_Category() == vcInteger && value->get_String(-1).wstr() != text);
  return lost && !text.empty() ? TextCell(nullptr, text) : value;
}

}  // namespace fbl::zsql
