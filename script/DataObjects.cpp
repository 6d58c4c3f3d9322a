#include "script/DataObjects.h"

#include <new>
#include <vector>

#include "controls/ControlReport.h"
#include "data/BindLiterals.h"
#include "script/ReportObject.h"
#include "script/ReportScripts.h"
#include "script/ScriptReport.h"
#include "script/ScriptRuntime.h"
#include "script/ScriptValues.h"

namespace {

using fbl::zsql::I_DataSourceCursor;
using CursorRef = fbl::smart_ptr<I_DataSourceCursor>;

I_DataSourceCursor* CursorOf(JSValueConst object) {
  return static_cast<I_DataSourceCursor*>(JS_GetOpaque(object, ZScriptRuntime::ClassId(ZScriptRuntime::kCursorKind)));
}

template <typename Body>
JSValue WithCursor(JSContext* ctx, JSValueConst self, Body&& body) {
  I_DataSourceCursor* cursor = CursorOf(self);
  if (!cursor) return ThrowTypeError(ctx, L"None source cursor.");
  return Guarded(ctx, [&] { return body(*cursor); });
}

// A column given by number, or by name; -1 for a name the cursor lacks or one without a
// string form.
int64_t ColumnOf(JSContext* ctx, I_DataSourceCursor& cursor, JSValueConst column) {
  if (JS_IsNumber(column)) {
    double number = 0;
    JS_ToFloat64(ctx, &number, column);
    return number >= 0 && number < 4294967296.0 ? static_cast<int64_t>(number) : -1;
  }
  const std::optional<std::wstring> name = TextOf(ctx, column);
  return name ? cursor.get_ColumnIndex(*name) : -1;
}

JSValue ColumnCount(JSContext* ctx, JSValueConst self) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return NewNumber(ctx, c.get_ColumnCount()); });
}

// The members that take one column index.
template <typename Answer>
JSValue ByIndex(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv, Answer answer) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) {
    if (argc != 1) return ThrowTypeError(ctx, L"Expected column index.");
    const std::optional<int32_t> index = IntegerOf(ctx, argv[0]);
    if (!index) return ThrowTypeError(ctx, L"Expected column index.");
    return answer(c, static_cast<uint32_t>(*index));
  });
}

JSValue ColumnDataSize(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return ByIndex(ctx, self, argc, argv,
                 [&](I_DataSourceCursor& c, uint32_t i) { return NewNumber(ctx, c.get_ColumnDataSize(i)); });
}

JSValue ColumnName(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return ByIndex(ctx, self, argc, argv, [&](I_DataSourceCursor& c, uint32_t i) { return NewText(ctx, c.get_ColumnName(i)); });
}

JSValue ColumnIndex(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) {
    if (argc != 1) return ThrowTypeError(ctx, L"Expected column name.");
    const std::optional<std::wstring> name = TextOf(ctx, argv[0]);
    return JS_NewInt32(ctx, name ? c.get_ColumnIndex(*name) : -1);
  });
}

JSValue ColumnValue(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) {
    if (argc != 1) return ThrowTypeError(ctx, L"Expected column index or name.");
    const int64_t column = ColumnOf(ctx, c, argv[0]);
    if (column < 0) return ThrowTypeError(ctx, L"Unable to find the column.");
    const fbl::smart_ptr<const fbl::I_Value> value = c.get_ColumnValue(static_cast<uint32_t>(column));
    return ValueToScript(ctx, value.get());
  });
}

JSValue FirstRecord(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return JS_NewBool(ctx, c.FirstRecord()); });
}

JSValue NextRecord(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return JS_NewBool(ctx, c.NextRecord()); });
}

JSValue GetPosition(JSContext* ctx, JSValueConst self) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return NewNumber(ctx, c.get_Position()); });
}

JSValue PutPosition(JSContext* ctx, JSValueConst self, JSValueConst value) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) {
    const std::optional<int32_t> position = IntegerOf(ctx, value);
    if (!position) return ThrowTypeError(ctx, L"Expected integer value.");
    c.put_Position(static_cast<uint32_t>(*position));
    return JS_UNDEFINED;
  });
}

JSValue GetQuery(JSContext* ctx, JSValueConst self) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return NewText(ctx, c.get_Query()); });
}

JSValue GetRecordCount(JSContext* ctx, JSValueConst self) {
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) { return NewNumber(ctx, c.get_RecordCount()); });
}

// The buffer is as large as the column's value, whatever size the script asks for: a size
// from the script alone could ask for gigabytes, and a negative one wraps.
JSValue ReadColumnData(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  if (argc != 2) return ThrowTypeError(ctx, L"Expected two arguments: column's index/name and size.");
  return WithCursor(ctx, self, [&](I_DataSourceCursor& c) {
    const int64_t column = ColumnOf(ctx, c, argv[0]);
    if (column < 0) return ThrowTypeError(ctx, L"Column not found");
    const std::optional<int32_t> size = IntegerOf(ctx, argv[1]);
    if (!size) return ThrowTypeError(ctx, L"Expected data size as second argument");
    if (*size == 0) return JS_NULL;
    if (*size < 0) return ThrowTypeError(ctx, L"Expected data size as second argument");
    const uint32_t available = c.get_ColumnDataSize(static_cast<uint32_t>(column));
    std::vector<char> buffer(std::min<uint32_t>(static_cast<uint32_t>(*size), available));
    const uint32_t copied =
        buffer.empty() ? 0 : c.ReadColumnData(static_cast<uint32_t>(column), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return JS_NewArrayBufferCopy(ctx, reinterpret_cast<const uint8_t*>(buffer.data()), std::min<size_t>(copied, buffer.size()));
  });
}

const ZScriptMember kCursorMembers[] = {
    {"columnCount", nullptr, ColumnCount},
    {"columnDataSize", ColumnDataSize},
    {"columnIndex", ColumnIndex},
    {"columnName", ColumnName},
    {"columnValue", ColumnValue},
    {"firstRecord", FirstRecord},
    {"nextRecord", NextRecord},
    {"position", nullptr, GetPosition, PutPosition},
    {"query", nullptr, GetQuery},
    {"readColumnData", ReadColumnData},
    {"recordCount", nullptr, GetRecordCount},
};

template <typename Body>
JSValue WithDataSource(JSContext* ctx, JSValueConst self, Body&& body) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const I_ScriptReport::DataSource source = report.get_OwnDataSource();
    if (!source) return ThrowTypeError(ctx, L"None source datasource.");
    return body(*source);
  });
}

JSValue GetDatabaseName(JSContext* ctx, JSValueConst self) {
  return WithDataSource(ctx, self, [&](fbl::zsql::I_DataSource& s) { return NewText(ctx, s.get_DatabaseName()); });
}

JSValue GetQuoteChar(JSContext* ctx, JSValueConst self) {
  return WithDataSource(ctx, self, [&](fbl::zsql::I_DataSource& s) { return NewText(ctx, std::wstring(1, s.get_QuoteChar())); });
}

fbl::smart_ptr<I_DataSourceCursor> Select(fbl::zsql::I_DataSource& source, const std::wstring& query) {
  return source.SqlSelect(query, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, nullptr);
}

JSValue SqlSelect(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
  return WithDataSource(ctx, self, [&](fbl::zsql::I_DataSource& s) {
    if (argc != 1) return ThrowTypeError(ctx, L"Expected query as argument!");
    // Cursors the script no longer reaches let go of theirs before another one opens.
    JS_RunGC(JS_GetRuntime(ctx));
    const std::optional<std::wstring> query = TextOf(ctx, argv[0]);
    if (!query) return ThrowTypeError(ctx, L"Expected query as argument!");
    return CreateCursorScriptObject(ctx, Select(s, *query));
  });
}

const ZScriptMember kDataSourceMembers[] = {
    {"databaseName", nullptr, GetDatabaseName},
    {"quoteChar", nullptr, GetQuoteChar},
    {"sqlSelect", SqlSelect},
};

std::wstring Quoted(const std::wstring& name, wchar_t quote) {
  std::wstring text(1, quote);
  for (wchar_t c : name) {
    text += c;
    if (c == quote) text += quote;
  }
  return text + quote;
}

// The value as an SQL literal of its own kind in the server's dialect: a NULL of the column's
// type, a bare number, a boolean, a typed date or a quoted text. A number sent as text would
// compare as text ('796' > 1000 holds in SQLite), a date as text fails against a date on
// PostgreSQL.
std::wstring ValueLiteral(const fbl::smart_ptr<const fbl::I_Value>& value, uint32_t columnType,
                          const fbl::zsql::I_LiteralStyle& style) {
  if (!value || value->get_IsNull()) return style.NullLiteral(columnType);
  std::wstring literal = L"$1";
  fbl::smart_ptr<fbl::zsql::BindValues> binds(new fbl::zsql::BindValues);
  // Pasting only reads the value.
  binds->AddItem(fbl::smart_ptr<fbl::I_Value>(const_cast<fbl::I_Value*>(value.get())));
  fbl::zsql::PasteBindLiterals(literal, binds, style);
  return literal;
}

// The current record as a one-row select list: every column's value as a literal, named by
// the column.
std::wstring CurrentRowSelect(I_DataSourceCursor& cursor, const fbl::zsql::I_DataSource& source) {
  const fbl::zsql::I_LiteralStyle& style = fbl::zsql::TypedLiteralStyle(fbl::zsql::DialectOf(source));
  const wchar_t quote = source.get_QuoteChar();
  std::wstring row;
  const uint32_t count = cursor.get_ColumnCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (i) row += L',';
    row += ValueLiteral(cursor.get_ColumnValue(i), cursor.get_ColumnType(i), style);
    row += L" AS ";
    row += Quoted(cursor.get_ColumnName(i), quote);
  }
  return row;
}

}  // namespace

JSValue CreateCursorScriptObject(JSContext* ctx, const fbl::smart_ptr<I_DataSourceCursor>& cursor) {
  JSValue object = JS_NewObjectProtoClass(ctx, JS_NULL, ZScriptRuntime::ClassId(ZScriptRuntime::kCursorKind));
  if (JS_IsException(object)) return object;
  DefineMembers(ctx, object, kCursorMembers);
  if (cursor) {
    cursor->AddRef();
    JS_SetOpaque(object, cursor.get());
  }
  return object;
}

JSValue GetReportCursor(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const I_ScriptReport::Cursor cursor = report.get_MainCursor();
    if (!cursor) return ThrowNoReport(ctx);
    return CreateCursorScriptObject(ctx, cursor);
  });
}

JSValue CreateDataSourceObject(JSContext* ctx, const ZScriptLifeRef& life) {
  JSValue object = NewReportSideObject(ctx, life);
  if (!JS_IsException(object)) DefineMembers(ctx, object, kDataSourceMembers);
  return object;
}

JSValue ScriptField(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc != 1) return ThrowTypeError(ctx, L"Expected column name.");
  I_ScriptReport* report = ZReportScripts::Current(ctx);
  if (!report) return ThrowNoReport(ctx);
  return Guarded(ctx, [&] {
    const std::optional<std::wstring> name = TextOf(ctx, argv[0]);
    if (!name) return JS_UNDEFINED;
    const CursorRef cursor = report->ControlReport().get_Cursor();
    if (!cursor) return ThrowTypeError(ctx, L"None source cursor.");
    const int32_t column = cursor->get_ColumnIndex(*name);
    if (column < 0) return ThrowTypeError(ctx, L"Unable to find column by name");
    const fbl::smart_ptr<const fbl::I_Value> value = cursor->get_ColumnValue(static_cast<uint32_t>(column));
    return ValueToScript(ctx, value.get());
  });
}

JSValue ScriptExpression(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc != 1) return ThrowTypeError(ctx, L"Expected expression.");
  I_ScriptReport* report = ZReportScripts::Current(ctx);
  if (!report) return ThrowNoReport(ctx);
  return Guarded(ctx, [&] {
    const std::optional<std::wstring> expression = TextOf(ctx, argv[0]);
    if (!expression) return JS_UNDEFINED;
    const CursorRef cursor = report->ControlReport().get_Cursor();
    const I_ScriptReport::DataSource source = report->ControlReport().get_DataSource();
    if (!cursor || !source) return ThrowTypeError(ctx, L"None source cursor.");
    if (report->TakeExpressionWarning()) {
      report->ControlReport().AddLogMessage(fbl::zsql::I_ReportLink::kLogWarning,
                                            L"$E() is slow, it's better to add expression as column in the source query.");
    }
    const std::wstring query =
        L"SELECT " + *expression + L" FROM ( SELECT " + CurrentRowSelect(*cursor, *source) + L" ) AS zr_row";
    const CursorRef result = Select(*source, query);
    if (!result || !result->FirstRecord()) return ThrowTypeError(ctx, L"Unable to evaluate SQL expression.");
    const fbl::smart_ptr<const fbl::I_Value> value = result->get_ColumnValue(0);
    return ValueToScript(ctx, value.get());
  });
}

JSValue ScriptParameter(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  return GetParameterScriptValue(ctx, ZReportScripts::Current(ctx), argc, argv);
}
