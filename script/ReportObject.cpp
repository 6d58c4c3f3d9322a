/*
 * Builds the `report` object that scripts use and converts its values and parameters both ways.
 * Each such object carries a ZReportHandle with a life reference; ReportOf follows it to the
 * report, or to null when there is none. CreateReportScriptObject defines the member table on a
 * new object and then adds the side objects, which are given the same life reference. Parameters
 * travel as text with a kind number: SetParameterValue derives both from the script value, and
 * GetParameterScriptValue picks the script type from the kind.
 */
#include "script/ReportObject.h"

#include <charconv>
#include <cmath>

#include "controls/ControlReport.h"
#include "script/ControlObjects.h"
#include "script/DataObjects.h"
#include "script/PrintingObjects.h"
#include "script/ReportScripts.h"
#include "script/ScriptReport.h"
#include "script/ScriptRuntime.h"

namespace {

using Report = fbl::zsql::I_ZReportEx;

// The interface getter is a template argument, which gives every integer property its own plain
// function for the member table.
template <int32_t (Report::*Get)()>
JSValue GetInteger(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, (report.ReportInterface().*Get)()); });
}

// Setters take the value to integer; only a conversion that throws gives their message.
template <typename Argument, void (Report::*Put)(Argument), const wchar_t* Message>
JSValue PutInteger(JSContext* ctx, JSValueConst self, JSValueConst value) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const std::optional<int32_t> number = IntegerOf(ctx, value);
    if (!number) return ThrowTypeError(ctx, Message);
    (report.ReportInterface().*Put)(static_cast<Argument>(*number));
    return JS_UNDEFINED;
  });
}

// Named arrays because a string literal cannot be a template argument, while an array with static
// storage can.
constexpr wchar_t kExpectedHeight[] = L"Expected height.";
constexpr wchar_t kExpectedWidth[] = L"Expected width.";
constexpr wchar_t kExpectedInteger[] = L"Expected integer.";
constexpr wchar_t kExpectedIntegerValue[] = L"Expected integer value.";

JSValue GetColumnCount(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, report.get_ColumnCount()); });
}

JSValue GetColumnNumber(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return JS_NewInt32(ctx, report.get_ColumnNumber()); });
}

JSValue GetDesignPaperFormat(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    return NewText(ctx, report.ReportInterface().get_DesignPaperFormat().wstr());
  });
}

JSValue GetPageCount(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    return NewNumber(ctx, report.ReportInterface().get_PageCount());
  });
}

JSValue GetLandscape(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    return JS_NewBool(ctx, report.ReportInterface().get_PaperOrientationLandscape());
  });
}

// Any value is taken by truthiness and narrowed to exactly 1 or 0 for the interface, so the string
// "false" also selects landscape.
JSValue PutLandscape(JSContext* ctx, JSValueConst self, JSValueConst value) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const int truth = JS_ToBool(ctx, value);
    report.ReportInterface().put_PaperOrientationLandscape(truth > 0 ? 1 : 0);
    return JS_UNDEFINED;
  });
}

JSValue GetPaperSize(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    int64_t width = 0;
    int64_t height = 0;
    report.ReportInterface().get_PaperSize(width, height);
    JSValue size = JS_NewArray(ctx);
    // The 64-bit sides become doubles, which hold integers exactly up to 2^53. The array takes
    // over each value set into it.
    JS_SetPropertyUint32(ctx, size, 0, NewNumber(ctx, static_cast<double>(width)));
    JS_SetPropertyUint32(ctx, size, 1, NewNumber(ctx, static_cast<double>(height)));
    return size;
  });
}

// Reads elements 0 and 1 without asking for a real array, so an array-like object works too and
// further elements are ignored.
JSValue PutPaperSize(JSContext* ctx, JSValueConst self, JSValueConst value) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    std::optional<int32_t> sides[2];
    for (uint32_t i = 0; i < 2; ++i) {
      JSValue side = JS_GetPropertyUint32(ctx, value, i);
      sides[i] = JS_IsException(side) ? std::nullopt : IntegerOf(ctx, side);
      // Reading from null or undefined throws, for example. That exception is taken off the
      // context here, and the message below is what the script gets instead.
      if (JS_IsException(side)) JS_FreeValue(ctx, JS_GetException(ctx));
      JS_FreeValue(ctx, side);
    }
    // Both sides must have converted before the report is called, so the paper size is never
    // changed by half.
    if (!sides[0] || !sides[1]) return ThrowTypeError(ctx, L"Expected array with width and height.");
    report.ReportInterface().put_PaperSize(*sides[0], *sides[1]);
    return JS_UNDEFINED;
  });
}

JSValue GetName(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return NewText(ctx, report.ControlReport().get_Name()); });
}

// Passes on a report pointer that may be null; GetParameterScriptValue tests it after the argument
// count.
JSValue ParameterValue(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return GetParameterScriptValue(ctx, ReportOf(self), argc, argv);
}

// A number as a parameter text: integral ones as integers (kind 4), others with six
// decimals (kind 5); the same digits in every locale.
std::pair<uint32_t, std::wstring> NumberParameter(double number) {
  // isfinite has to be tested as well, since trunc of infinity equals infinity and would count as
  // integral.
  const bool integral = std::isfinite(number) && std::trunc(number) == number;
  // Large enough for any double in fixed notation: the largest has 309 digits, and sign, point and
  // six decimals add at most 8. That is why the error code of to_chars is not looked at.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed, integral ? 0 : 6).ptr;
  // So 3 becomes kind 4 with "3", and 2.5 becomes kind 5 with "2.500000".
  return {integral ? 4u : 5u, std::wstring(buffer, end)};
}

JSValue SetParameterValue(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  if (argc != 2) return ThrowTypeError(ctx, L"Expected parameter name and value.");
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const std::optional<std::wstring> name = TextOf(ctx, argv[0]);
    // A name without a string form ends the call quietly, without an error.
    if (!name) return JS_UNDEFINED;
    const std::optional<ZScriptParameter> declared = report.FindParameter(*name);
    // A parameter declared with kind 6 takes the value's own string form whatever its script type,
    // so a number does not pass through NumberParameter and gains no padded decimals. If the value
    // has no string form, the parameter keeps its old text.
    if (declared && declared->kind == 6) {
      if (const std::optional<std::wstring> text = TextOf(ctx, argv[1])) {
        report.ReportInterface().SetParameterValue(fbl::String(*name), fbl::String(*text));
      }
      return JS_UNDEFINED;
    }
    // From here the script type of the value, not the declared kind, decides what is stored: 0 for
    // a boolean, 4 or 5 for a number, 6 for the rest.
    std::pair<uint32_t, std::wstring> value;
    if (JS_IsBool(argv[1])) {
      // "true" is one of the two texts that GetParameterScriptValue reads back as true for kind 0.
      value = {0u, JS_VALUE_GET_BOOL(argv[1]) ? L"true" : L"false"};
    } else if (JS_IsNumber(argv[1])) {
      double number = 0;
      JS_ToFloat64(ctx, &number, argv[1]);
      value = NumberParameter(number);
    } else {
      // Unlike the branch for a declared kind 6, a failed conversion here still stores a value, an
      // empty text.
      value = {6u, TextOf(ctx, argv[1]).value_or(std::wstring())};
    }
    // The text comes before the kind here, the reverse of the pair's order.
    report.StoreParameter(*name, value.second, value.first);
    return JS_UNDEFINED;
  });
}

JSValue TakeLogs(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) { return NewText(ctx, report.ReportInterface().TakeLogs().wstr()); });
}

// Every argument becomes a log entry of its own, so log("a", "b") adds two. Arguments without a
// string form are skipped, and calling with none does nothing.
template <uint32_t Level>
JSValue LogAt(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    for (int i = 0; i < argc; ++i) {
      if (const std::optional<std::wstring> text = TextOf(ctx, argv[i])) {
        // Errors take the separate LogError call; the other levels share AddLogMessage, which
        // receives the level.
        if (Level == fbl::zsql::I_ReportLink::kLogError) {
          report.ControlReport().LogError(*text);
        } else {
          report.ControlReport().AddLogMessage(Level, *text);
        }
      }
    }
    return JS_UNDEFINED;
  });
}

JSValue NewPage(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    report.StartNewPage();
    return JS_TRUE;
  });
}

JSValue GetParentReport(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    I_ScriptReport* parent = report.get_ScriptParent();
    // A report without a parent throws here, so a script cannot test for the top report by
    // comparing with null.
    if (!parent) return ThrowTypeError(ctx, L"None parent report.");
    // Every read creates a new object for the parent, so two reads of parentReport are not equal
    // under ===, though both reach the same report.
    return CreateReportScriptObject(ctx, parent->Scripts().life());
  });
}

using fbl::zsql::I_ReportLink;

// Rows hold name, method, getter and setter, with a null method for properties. localPrinters and
// serverPrinters share one getter and return the same list. The datasource, watermark, page and
// column objects are missing on purpose: they need a life reference and are added by
// CreateReportScriptObject.
const ZScriptMember kReportMembers[] = {
    {"columnCount", nullptr, GetColumnCount},
    {"columnNumber", nullptr, GetColumnNumber},
    {"controls", nullptr, GetControls},
    {"designPaperFormat", nullptr, GetDesignPaperFormat},
    {"pageCount", nullptr, GetPageCount},
    {"pageNumber", nullptr, GetPageNumber},
    {"paperOrientationLandscape", nullptr, GetLandscape, PutLandscape},
    {"paperSize", nullptr, GetPaperSize, PutPaperSize},
    {"previewHeight", nullptr, GetInteger<&Report::get_PreviewHeight>,
     PutInteger<int32_t, &Report::put_PreviewHeight, kExpectedHeight>},
    {"previewWidth", nullptr, GetInteger<&Report::get_PreviewWidth>,
     PutInteger<int32_t, &Report::put_PreviewWidth, kExpectedWidth>},
    {"previewZoom", nullptr, GetInteger<&Report::get_PreviewZoom>,
     PutInteger<int32_t, &Report::put_PreviewZoom, kExpectedInteger>},
    {"printZoom", nullptr, GetInteger<&Report::get_PrintZoom>,
     PutInteger<int32_t, &Report::put_PrintZoom, kExpectedInteger>},
    {"parameterValue", ParameterValue},
    {"setParameterValue", SetParameterValue},
    {"generationDate", nullptr, GetGenerationDate},
    {"generationDateTime", nullptr, GetGenerationDateTime},
    {"generationDay", nullptr, GetGenerationDay},
    {"generationWeekDay", nullptr, GetGenerationWeekDay},
    {"generationHour", nullptr, GetGenerationHour},
    {"generationMinute", nullptr, GetGenerationMinute},
    {"generationMonth", nullptr, GetGenerationMonth},
    {"generationMonthName", nullptr, GetGenerationMonthName},
    {"generationTime", nullptr, GetGenerationTime},
    {"generationYear", nullptr, GetGenerationYear},
    {"name", nullptr, GetName},
    {"localPrinters", nullptr, GetPrinters},
    {"serverPrinters", nullptr, GetPrinters},
    {"printToDisk", PrintToDisk},
    {"printToLocalPrinter", PrintToLocalPrinter},
    {"printToServerPrinter", PrintToServerPrinter},
    {"bottomMargin", nullptr, GetInteger<&Report::get_BottomMargin>,
     PutInteger<uint32_t, &Report::put_BottomMargin, kExpectedIntegerValue>},
    {"leftMargin", nullptr, GetInteger<&Report::get_LeftMargin>,
     PutInteger<uint32_t, &Report::put_LeftMargin, kExpectedIntegerValue>},
    {"rightMargin", nullptr, GetInteger<&Report::get_RightMargin>,
     PutInteger<uint32_t, &Report::put_RightMargin, kExpectedIntegerValue>},
    {"topMargin", nullptr, GetInteger<&Report::get_TopMargin>,
     PutInteger<uint32_t, &Report::put_TopMargin, kExpectedIntegerValue>},
    {"sortFields", nullptr, GetSortFields, PutSortFields},
    {"takeLogs", TakeLogs},
    {"log", LogAt<I_ReportLink::kLogInformation>},
    {"logError", LogAt<I_ReportLink::kLogError>},
    {"logWarning", LogAt<I_ReportLink::kLogWarning>},
    {"newPage", NewPage},
    {"cursor", nullptr, GetReportCursor},
    {"parentReport", nullptr, GetParentReport},
};

// Reads a number from the start of a text as a parameter of kind 4 or 5 holds it: blanks
// and a sign first, then as many characters as make a number; the same in every locale.
JSValue ParameterNumber(JSContext* ctx, const std::wstring& text, bool decimal) {
  size_t start = 0;
  while (start < text.size() && std::iswspace(text[start])) ++start;
  std::string digits;
  // Copying stops at the first character outside ASCII, so the narrowing loses nothing; no such
  // character can belong to the number.
  for (size_t i = start; i < text.size() && text[i] < 0x80; ++i) digits += static_cast<char>(text[i]);
  const char* first = digits.c_str();
  // from_chars accepts a minus but no plus, so a leading plus is stepped over. "+-5" keeps its
  // plus and fails, where skipping it would read -5.
  if (*first == '+' && first[1] != '-') ++first;
  const char* last = digits.c_str() + digits.size();
  if (decimal) {
    double value = 0;
    // `end` is not examined, so text after the number is ignored: "2.5 cm" gives 2.5. An empty
    // text or a number beyond the range of double is an error.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc()) return ThrowTypeError(ctx, L"The parameter's text is not a number: " + text);
    return NewNumber(ctx, value);
  }
  // Parsed in 64 bits, then held to the 32-bit range: "2147483648" parses but is refused. Reading
  // stops at a decimal point, so "3.9" gives 3.
  int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || value < INT32_MIN || value > INT32_MAX) {
    return ThrowTypeError(ctx, L"The parameter's text is not a 32-bit integer: " + text);
  }
  return JS_NewInt32(ctx, static_cast<int32_t>(value));
}

}  // namespace

JSValue NewReportSideObject(JSContext* context, const ZScriptLifeRef& life) {
  ZScriptRuntime& runtime = ZScriptRuntime::Of(context);
  JSValue object =
      JS_NewObjectProtoClass(context, runtime.ObjectPrototype(), ZScriptRuntime::ClassId(ZScriptRuntime::kReportKind));
  // The handle is allocated after the object exists, so a failed creation leaves nothing to
  // release. From here the object's opaque pointer is the one way to reach it.
  if (!JS_IsException(object)) JS_SetOpaque(object, new ZReportHandle{life});
  return object;
}

// Null in two cases: the object is not of the report class, for which JS_GetOpaque gives null, or
// its life no longer points to a report. Callers must test the result.
I_ScriptReport* ReportOf(JSValueConst object) {
  auto* handle = static_cast<ZReportHandle*>(JS_GetOpaque(object, ZScriptRuntime::ClassId(ZScriptRuntime::kReportKind)));
  return handle ? handle->life->report : nullptr;
}

JSValue ThrowNoReport(JSContext* context) { return ThrowTypeError(context, L"None source report."); }

JSValue CreateReportScriptObject(JSContext* context, const ZScriptLifeRef& life) {
  JSValue object = NewReportSideObject(context, life);
  if (JS_IsException(object)) return object;
  DefineMembers(context, object, kReportMembers);
  I_ScriptReport* report = life->report;
  // Without a data source of its own the report gets no `datasource` property at all, and a script
  // reads undefined. The report pointer may be null here, and the object is still built.
  if (report && report->get_OwnDataSource()) DefineData(context, object, "datasource", CreateDataSourceObject(context, life));
  DefineData(context, object, "watermark", CreateWatermarkObject(context, life));
  DefineData(context, object, "page", CreatePageObject(context, life));
  DefineData(context, object, "column", CreateColumnObject(context, life));
  return object;
}

// Checks the argument count first, then the report. An unknown parameter name, or one without a
// string form, gives undefined rather than an error.
JSValue GetParameterScriptValue(JSContext* context, I_ScriptReport* report, int argc, JSValueConst* argv) {
  if (argc != 1) return ThrowTypeError(context, L"Expected parameter name.");
  if (!report) return ThrowNoReport(context);
  return Guarded(context, [&] {
    const std::optional<std::wstring> name = TextOf(context, argv[0]);
    if (!name) return JS_UNDEFINED;
    const std::optional<ZScriptParameter> parameter = report->FindParameter(*name);
    if (!parameter) return JS_UNDEFINED;
    // The kinds are the numbers SetParameterValue stores; 6 and any kind not listed come back as
    // plain text.
    switch (parameter->kind) {
      case 0:
        // The comparison is exact, so "TRUE" or "yes" reads as false.
        return JS_NewBool(context, parameter->text == L"true" || parameter->text == L"1");
      case 4:
        return ParameterNumber(context, parameter->text, false);
      case 5:
        return ParameterNumber(context, parameter->text, true);
      default:
        return NewText(context, parameter->text);
    }
  });
}
