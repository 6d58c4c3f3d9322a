#pragma once

#include "script/QuickJS.h"
#include "script/ScriptHandles.h"
#include "script/ScriptValues.h"

class I_ScriptReport;

// The object `report` of a report: its page set-up, parameters, log, pages and generation
// values, and the ways to its controls, data, printing, watermark, page and column.
JSValue CreateReportScriptObject(JSContext* context, const ZScriptLifeRef& life);
// A plain object (ordinary prototype) that carries the report, for the report's side objects.
JSValue NewReportSideObject(JSContext* context, const ZScriptLifeRef& life);
// The report an object carries; null for an object of another kind or a report that is gone.
I_ScriptReport* ReportOf(JSValueConst object);
JSValue ThrowNoReport(JSContext* context);

// Runs a member's body with the report of `this`, or throws "None source report.".
template <typename Body>
JSValue WithReport(JSContext* context, JSValueConst self, Body&& body) {
  I_ScriptReport* report = ReportOf(self);
  if (!report) return ThrowNoReport(context);
  return Guarded(context, [&] { return body(*report); });
}

// What parameterValue and $P give: the parameter's value by its kind.
JSValue GetParameterScriptValue(JSContext* context, I_ScriptReport* report, int argc, JSValueConst* argv);
