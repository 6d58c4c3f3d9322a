#pragma once

#include <memory>
#include <string>

#include "LT/props/LSceneProperty.h"
#include "platform/shared/Value.h"
#include "platform/shared/ValueFormatter.h"

namespace fbl::zsql {

// Value kinds of FormatValue: 4-12 whole numbers, 13-15 floating point, 16 date, 17 time,
// 18 date and time; any other kind is read from the value's text.
// Format kinds are fbl::EFormat numbers: 1-4 number formats, 5 and 10-14 date and time
// formats, 0 none given.

// The value as display text by pattern, format kind and locale (ValueFormatter.h); null when
// no text can be made, also for a missing or null value. Whole numbers under a date format
// kind are seconds since 1970-01-01 00:00:00 UTC. Takes the engine lock.
std::unique_ptr<std::wstring> FormatValue(int valueKind, smart_ptr<const I_Value> value, const std::wstring& pattern,
                                          int formatKind, const std::wstring& locale);

// A date, time or date and time that a text spells ("2024-01-31", "10:00", "2024-01-31
// 10:00:00") by the formatter's date operations; null for any other text. The caller holds
// the engine lock.
std::unique_ptr<String> FormatDateText(const I_ValueFormater& formatter, const String& text);

// A cursor's value-type code to a value kind: 2-14 give code + 1, 16-30 the code, others 0.
int CursorTypeToFormatType(unsigned int code);
// A control's "kind" property (0-14) to a format kind; larger numbers give 0.
unsigned int MapFormatKind(unsigned int kind);

// A value as summaries take it: booleans and whole numbers of the int32 range an int
// property; larger whole numbers and decimals (NUMERIC) their digits as text, for exact
// totals; other numbers a double; dates and times their ISO text, which orders as they do;
// texts as themselves, or the double a text of another number form reads as; a missing
// value an empty property. Takes the engine lock.
LT::LSceneProperty ValueToSceneProperty(smart_ptr<const I_Value> value);

}  // namespace fbl::zsql
