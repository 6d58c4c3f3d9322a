#pragma once

#include "include/zreport/DataSource.h"
#include "script/QuickJS.h"
#include "script/ScriptHandles.h"

// Data in scripts: the class Cursor over a data-source cursor, report.cursor,
// report.datasource, and the global functions $E, $F and $P.

// A new Cursor object holding a reference to the cursor; without one, every member throws.
JSValue CreateCursorScriptObject(JSContext* context, const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor);
JSValue GetReportCursor(JSContext* context, JSValueConst self);
JSValue CreateDataSourceObject(JSContext* context, const ZScriptLifeRef& life);

JSValue ScriptExpression(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);  // $E
JSValue ScriptField(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);       // $F
JSValue ScriptParameter(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);   // $P
