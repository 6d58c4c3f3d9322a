/*
 * Implements the script members that print, sort, list printers and give page, column, generation
 * and watermark values. Each callback gets its report from the script object's `this` through
 * WithReport, calls it and turns the answer into a script value. Watermark setters go through
 * ChangeWatermark, which reads the whole watermark, alters one field and writes it back. Print
 * calls check their arguments, ask the script policy about the target, then run under ScriptPrint,
 * whose flag in the runtime stops one script print from starting inside another. SideObject joins
 * a member table to a new object tied to the report's life.
 */
#include "script/PrintingObjects.h"

#include <locale.h>

#include <ctime>

#include "controls/ControlReport.h"
#include "platform/shared/DateTime.h"
#include "script/ReportObject.h"
#include "script/ScriptPolicy.h"
#include "script/ScriptReport.h"
#include "script/ScriptRuntime.h"

namespace {

using Generation = fbl::smart_ptr<fbl::I_Value> (I_ControlReport::*)();

// The getter is a template argument, so one body serves date, time and date-time and each instance
// is still a plain function. A null value gives an empty string, not an exception.
template <Generation Get>
JSValue GenerationText(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const fbl::smart_ptr<fbl::I_Value> value = (report.ControlReport().*Get)();
    return NewText(ctx, value ? value->get_String().wstr() : std::wstring());
  });
}

// A part of the generation date-time; 0 when the value is not a date-time.
template <typename Part>
JSValue GenerationPart(JSContext* ctx, JSValueConst self, Part part) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const fbl::smart_ptr<fbl::I_Value> value = report.ControlReport().get_GenerationDateTime();
    // The type test must come before get_LLong: the integer is an encoded date-time only for
    // kTypeDateTime, and decoding another type's number would give meaningless parts.
    if (!value || value->get_IsNull() || value->get_Type() != fbl::kTypeDateTime) return JS_NewInt32(ctx, 0);
    // One 64-bit integer carries both halves. DateOf and TimeOf split it, and both are decoded
    // although each caller's `part` picks a single field.
    const auto encoded = static_cast<uint64_t>(value->get_LLong());
    return JS_NewInt32(ctx, part(fbl::DecodeDate(fbl::DateOf(encoded)), fbl::DecodeTime(fbl::TimeOf(encoded))));
  });
}

// The name of today's month or weekday in the process locale (scripts themselves run in
// the C locale), from the clock, not from the generation values.
JSValue ClockName(JSContext* ctx, JSValueConst self, const char* pattern) {
  // The report itself is not used; going through WithReport gives these two members the same
  // handling of `this` as their neighbours.
  return WithReport(ctx, self, [&](I_ScriptReport&) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    // uselocale changes the calling thread alone and returns the locale it replaces. That one must
    // be put back straight after strftime, or later script code on this thread would format and
    // parse by the process locale.
    const locale_t scriptLocale = uselocale(LC_GLOBAL_LOCALE);
    // strftime returns 0 when the name does not fit in the buffer and leaves its content
    // unspecified. Passing the length on makes that case an empty string.
    const size_t length = std::strftime(buffer, sizeof(buffer), pattern, &local);
    uselocale(scriptLocale);
    return JS_NewStringLen(ctx, buffer, length);
  });
}

// Runs a print a script asked for, unless one runs already.
template <typename Print>
JSValue ScriptPrint(JSContext* ctx, Print&& print) {
  // A reference into the runtime, so report objects that share the runtime share the flag. A
  // script that runs during the print and asks for another one finds it set and gets the error.
  bool& printing = ZScriptRuntime::Of(ctx).ScriptPrinting();
  if (printing) return ThrowTypeError(ctx, L"A report script cannot print while a print it started runs");
  printing = true;
  // The flag has to be cleared on the failing path too; left set, it would refuse every later
  // script print in this runtime. The exception itself goes on to the caller.
  try {
    print();
  } catch (...) {
    printing = false;
    throw;
  }
  printing = false;
  return JS_TRUE;
}

// The page range as the print calls take it. The defaults stand for arguments left out: without
// either the call passes 1 and 0, with a start of 3 alone it passes 3 and 0.
struct PrintRange {
  uint32_t start = 1;
  uint32_t end = 0;
};

// Start and end from two arguments of a print member, where given.
PrintRange RangeOf(JSContext* ctx, int argc, JSValueConst* argv, int first) {
  // `first` is the index of the start argument, with the end right after it. An argument that is
  // present but does not convert becomes 0, not the default, so a bad start gives 0 where a
  // missing one gives 1.
  PrintRange range;
  if (argc > first) range.start = static_cast<uint32_t>(IntegerOf(ctx, argv[first]).value_or(0));
  if (argc > first + 1) range.end = static_cast<uint32_t>(IntegerOf(ctx, argv[first + 1]).value_or(0));
  return range;
}

// The template argument chooses between the local and the server print; all checks are common to
// both. They run before ScriptPrint, so a call turned down here never touches the printing flag.
template <void (fbl::zsql::I_ZReportEx::*Print)(const fbl::String&, const fbl::String&, uint32_t, uint32_t)>
JSValue PrintToPrinter(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    if (argc < 1 || argc > 4) return ThrowTypeError(ctx, L"Expected 1-4 arguments: printer [, options, start, end]");
    // A failed conversion and an empty string both end up empty and meet the same error below.
    const std::wstring printer = TextOf(ctx, argv[0]).value_or(std::wstring());
    if (printer.empty()) return ThrowTypeError(ctx, L"Expected path as the first argument");
    const std::wstring options = argc > 1 ? TextOf(ctx, argv[1]).value_or(std::wstring()) : std::wstring();
    const PrintRange range = RangeOf(ctx, argc, argv, 2);
    std::wstring refusal;
    // The policy check fills `refusal` with the text the script sees as the error message.
    if (!IsScriptPrinterAllowed(printer, refusal)) return ThrowTypeError(ctx, refusal);
    return ScriptPrint(ctx, [&] {
      (report.ReportInterface().*Print)(fbl::String(printer), fbl::String(options), range.start, range.end);
    });
  });
}

// The watermark members: a field of the root's watermark each, read and written as a whole.
template <typename Field>
JSValue ChangeWatermark(JSContext* ctx, JSValueConst self, Field change) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    ZScriptWatermark watermark = report.get_Watermark();
    // `change` works on a local copy and returns whether to store it. On false the report's
    // watermark stays as it was, and the script's assignment still ends without an error.
    if (change(watermark)) report.put_Watermark(watermark);
    return JS_UNDEFINED;
  });
}

// The field is a template argument, so that each flag gets its own plain function for the member
// table.
template <bool ZScriptWatermark::*Flag>
JSValue GetWatermarkFlag(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewBool(ctx, report.get_Watermark().*Flag); });
}

// Any script value is accepted by JavaScript truthiness: 0 and "" switch the flag off, while the
// string "false" switches it on.
template <bool ZScriptWatermark::*Flag>
JSValue PutWatermarkFlag(JSContext* ctx, JSValueConst self, JSValueConst value) {
  const int truth = JS_ToBool(ctx, value);
  return ChangeWatermark(ctx, self, [&](ZScriptWatermark& watermark) {
    watermark.*Flag = truth > 0;
    return true;
  });
}

template <int32_t ZScriptWatermark::*Number>
JSValue GetWatermarkNumber(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, report.get_Watermark().*Number); });
}

template <int32_t ZScriptWatermark::*Number>
JSValue PutWatermarkNumber(JSContext* ctx, JSValueConst self, JSValueConst value) {
  // Converting before ChangeWatermark takes its copy matters: conversion in JavaScript can run the
  // value's own valueOf, and a watermark field set there would be overwritten by an older copy.
  const std::optional<int32_t> number = IntegerOf(ctx, value);
  return ChangeWatermark(ctx, self, [&](ZScriptWatermark& watermark) {
    if (number) watermark.*Number = *number;
    return number.has_value();
  });
}

JSValue GetWatermarkColor(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return NewText(ctx, report.get_Watermark().color.ToString()); });
}

// The text is converted first, then parsed into the copy. A value without a string form changes
// nothing; otherwise whatever Parse leaves in the color is written back.
JSValue PutWatermarkColor(JSContext* ctx, JSValueConst self, JSValueConst value) {
  const std::optional<std::wstring> text = TextOf(ctx, value);
  return ChangeWatermark(ctx, self, [&](ZScriptWatermark& watermark) {
    if (text) watermark.color.Parse(*text);
    return text.has_value();
  });
}

JSValue GetWatermarkText(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return NewText(ctx, report.get_Watermark().text); });
}

// An empty string is stored like any other text; it is a failed conversion that leaves the old
// text in place.
JSValue PutWatermarkText(JSContext* ctx, JSValueConst self, JSValueConst value) {
  const std::optional<std::wstring> text = TextOf(ctx, value);
  return ChangeWatermark(ctx, self, [&](ZScriptWatermark& watermark) {
    if (text) watermark.text = *text;
    return text.has_value();
  });
}

// Each row gives name, method, getter and setter. A null method marks a property, and the names
// are what scripts write after `report.watermark.`.
const ZScriptMember kWatermarkMembers[] = {
    {"color", nullptr, GetWatermarkColor, PutWatermarkColor},
    {"enabled", nullptr, GetWatermarkFlag<&ZScriptWatermark::enabled>, PutWatermarkFlag<&ZScriptWatermark::enabled>},
    {"multiply", nullptr, GetWatermarkFlag<&ZScriptWatermark::multiply>, PutWatermarkFlag<&ZScriptWatermark::multiply>},
    {"opacity", nullptr, GetWatermarkNumber<&ZScriptWatermark::opacity>,
     PutWatermarkNumber<&ZScriptWatermark::opacity>},
    {"over", nullptr, GetWatermarkFlag<&ZScriptWatermark::over>, PutWatermarkFlag<&ZScriptWatermark::over>},
    {"rotate", nullptr, GetWatermarkNumber<&ZScriptWatermark::rotate>, PutWatermarkNumber<&ZScriptWatermark::rotate>},
    {"text", nullptr, GetWatermarkText, PutWatermarkText},
};

JSValue GetPageEmpty(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewBool(ctx, report.get_PageState().pageEmpty); });
}

// Hands the report's own answer to the script, unlike report.newPage, which returns true whenever
// it completes.
JSValue NewColumn(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewBool(ctx, report.NewColumn()); });
}

JSValue GetColumnEmpty(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewBool(ctx, report.get_PageState().columnEmpty); });
}

JSValue GetColumnIndex(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, report.get_PageState().columnIndex); });
}

// `index` uses the same getter as report.pageNumber, so the two agree. Rows without a setter leave
// that pointer null.
const ZScriptMember kPageMembers[] = {
    {"empty", nullptr, GetPageEmpty},
    {"index", nullptr, GetPageNumber},
    {"newColumn", NewColumn},
};

const ZScriptMember kColumnMembers[] = {
    {"empty", nullptr, GetColumnEmpty},
    {"index", nullptr, GetColumnIndex},
};

// On a failed creation the exception value is returned untouched, without defining members on it,
// so the caller can pass the pending error on.
JSValue SideObject(JSContext* ctx, const ZScriptLifeRef& life, std::span<const ZScriptMember> members) {
  JSValue object = NewReportSideObject(ctx, life);
  if (!JS_IsException(object)) DefineMembers(ctx, object, members);
  return object;
}

// One element of the sortFields setter: a name alone (ascending) or a pair [name, ascending].
// Nothing for a name without a string form; false for anything else.
bool ReadSortField(JSContext* ctx, JSValueConst element, I_ScriptReport::SortFields& fields) {
  if (JS_IsString(element)) {
    // A string that cannot be converted is skipped and still counts as read, so it does not make
    // the whole assignment fail.
    if (std::optional<std::wstring> name = TextOf(ctx, element)) fields.emplace_back(std::move(*name), true);
    return true;
  }
  // JS_IsArray returns a negative number on error, hence the comparison with 0 instead of a plain
  // truth test.
  if (JS_IsArray(ctx, element) <= 0) return false;
  JSValue name = JS_GetPropertyUint32(ctx, element, 0);
  // A missing second element reads as undefined, which is false. So "city" gives (city, true), but
  // ["city"] gives (city, false).
  JSValue ascending = JS_GetPropertyUint32(ctx, element, 1);
  std::optional<std::wstring> text = JS_IsException(name) ? std::nullopt : TextOf(ctx, name);
  const int truth = JS_IsException(ascending) ? 0 : JS_ToBool(ctx, ascending);
  // The function goes on and returns true, so an exception raised by reading the pair must be
  // taken off the context here. A name that threw drops the pair; a direction that threw keeps it
  // with false.
  if (JS_IsException(name) || JS_IsException(ascending) || truth < 0) JS_FreeValue(ctx, JS_GetException(ctx));
  JS_FreeValue(ctx, name);
  JS_FreeValue(ctx, ascending);
  if (text) fields.emplace_back(std::move(*text), truth > 0);
  return true;
}

}  // namespace

// Outside the unnamed namespace because the report's own member table uses it as well as
// kPageMembers above.
JSValue GetPageNumber(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, report.ControlReport().get_PageNumber()); });
}

JSValue GetGenerationDate(JSContext* ctx, JSValueConst self) {
  return GenerationText<&I_ControlReport::get_GenerationDate>(ctx, self);
}
JSValue GetGenerationDateTime(JSContext* ctx, JSValueConst self) {
  return GenerationText<&I_ControlReport::get_GenerationDateTime>(ctx, self);
}
JSValue GetGenerationTime(JSContext* ctx, JSValueConst self) {
  return GenerationText<&I_ControlReport::get_GenerationTime>(ctx, self);
}
// This and the next four getters differ in the part they pick from the decoded value;
// GenerationPart does the rest.
JSValue GetGenerationYear(JSContext* ctx, JSValueConst self) {
  return GenerationPart(ctx, self, [](const fbl::DateParts& d, const fbl::TimeParts&) { return d.year; });
}
JSValue GetGenerationMonth(JSContext* ctx, JSValueConst self) {
  return GenerationPart(ctx, self, [](const fbl::DateParts& d, const fbl::TimeParts&) { return d.month; });
}
JSValue GetGenerationDay(JSContext* ctx, JSValueConst self) {
  return GenerationPart(ctx, self, [](const fbl::DateParts& d, const fbl::TimeParts&) { return d.day; });
}
JSValue GetGenerationHour(JSContext* ctx, JSValueConst self) {
  return GenerationPart(ctx, self, [](const fbl::DateParts&, const fbl::TimeParts& t) { return t.hours; });
}
JSValue GetGenerationMinute(JSContext* ctx, JSValueConst self) {
  return GenerationPart(ctx, self, [](const fbl::DateParts&, const fbl::TimeParts& t) { return t.minutes; });
}
// Names and numbers can disagree: for a report generated on 31 January whose script runs on 1
// February, generationMonth is 1 while this gives the name of February.
JSValue GetGenerationMonthName(JSContext* ctx, JSValueConst self) { return ClockName(ctx, self, "%B"); }
JSValue GetGenerationWeekDay(JSContext* ctx, JSValueConst self) { return ClockName(ctx, self, "%A"); }

// Each read builds a fresh array, so a script that alters it does not change the report's list.
// JS_SetPropertyUint32 takes over the value it is given, so nothing is freed here.
JSValue GetPrinters(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const std::vector<fbl::String> names = report.ReportInterface().get_LocalPrinters();
    JSValue list = JS_NewArray(ctx);
    for (size_t i = 0; i < names.size(); ++i) {
      JS_SetPropertyUint32(ctx, list, static_cast<uint32_t>(i), NewText(ctx, names[i].wstr()));
    }
    return list;
  });
}

// The argument count is checked before the report is looked up, so a wrong count is the error
// reported even when there is no report.
JSValue PrintToDisk(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  if (argc < 2 || argc > 4) return ThrowTypeError(ctx, L"Expected 2-4 arguments: path, type [, start, end]");
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const std::wstring path = TextOf(ctx, argv[0]).value_or(std::wstring());
    if (path.empty()) return ThrowTypeError(ctx, L"Expected path as the first argument");
    // A type that does not convert is passed on as 0.
    const auto type = static_cast<uint32_t>(IntegerOf(ctx, argv[1]).value_or(0));
    const PrintRange range = RangeOf(ctx, argc, argv, 2);
    std::wstring refusal;
    // The policy splits an accepted path into a folder and a part inside it. The print gets these
    // two, not the script's text, so the path checked and the path used cannot differ.
    const std::optional<ZScriptOutputPath> target = ScriptOutputPath(path, refusal);
    if (!target) return ThrowTypeError(ctx, refusal);
    return ScriptPrint(ctx, [&] { report.PrintInsideFolder(target->folder, target->inside, type, range.start, range.end); });
  });
}

JSValue PrintToLocalPrinter(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return PrintToPrinter<&fbl::zsql::I_ZReportEx::PrintToLocalPrinter>(ctx, self, argc, argv);
}

JSValue PrintToServerPrinter(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return PrintToPrinter<&fbl::zsql::I_ZReportEx::PrintToServerPrinter>(ctx, self, argc, argv);
}

// Returns pairs [name, ascending], a shape PutSortFields reads back, so a script can take the
// list, change it and assign it again.
JSValue GetSortFields(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const I_ScriptReport::SortFields fields = report.get_SortFields();
    JSValue list = JS_NewArray(ctx);
    for (size_t i = 0; i < fields.size(); ++i) {
      JSValue pair = JS_NewArray(ctx);
      JS_SetPropertyUint32(ctx, pair, 0, NewText(ctx, fields[i].first));
      JS_SetPropertyUint32(ctx, pair, 1, JS_NewBool(ctx, fields[i].second));
      // The list takes over `pair`; freeing it here as well would release it twice.
      JS_SetPropertyUint32(ctx, list, static_cast<uint32_t>(i), pair);
    }
    return list;
  });
}

// Replaces the whole list. An empty array stores an empty list, and a value that is not an array
// is an error.
JSValue PutSortFields(JSContext* ctx, JSValueConst self, JSValueConst value) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    if (JS_IsArray(ctx, value) <= 0) return ThrowTypeError(ctx, L"Expected array with fields.");
    JSValue lengthValue = JS_GetPropertyStr(ctx, value, "length");
    const int32_t length = JS_IsException(lengthValue) ? 0 : IntegerOf(ctx, lengthValue).value_or(0);
    JS_FreeValue(ctx, lengthValue);
    // Elements gather in this local list and reach the report after the last one is read, so a bad
    // third element leaves the earlier sort order in force.
    I_ScriptReport::SortFields fields;
    for (int32_t i = 0; i < length; ++i) {
      JSValue element = JS_GetPropertyUint32(ctx, value, static_cast<uint32_t>(i));
      const bool read = !JS_IsException(element) && ReadSortField(ctx, element, fields);
      // Freed before the test so that both the error path and the normal one release the element.
      JS_FreeValue(ctx, element);
      if (!read) return ThrowTypeError(ctx, L"Expected array with names or pairs [name, isAscending]");
    }
    report.put_SortFields(fields);
    return JS_UNDEFINED;
  });
}

JSValue CreateWatermarkObject(JSContext* ctx, const ZScriptLifeRef& life) { return SideObject(ctx, life, kWatermarkMembers); }
JSValue CreatePageObject(JSContext* ctx, const ZScriptLifeRef& life) { return SideObject(ctx, life, kPageMembers); }
JSValue CreateColumnObject(JSContext* ctx, const ZScriptLifeRef& life) { return SideObject(ctx, life, kColumnMembers); }
