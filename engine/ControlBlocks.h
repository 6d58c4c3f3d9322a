#pragma once

#include <string>

#include "controls/ControlScript.h"
#include "engine/ComputedColumns.h"

class ZControl;
class ZControl_Expression;
class ZControl_Nested;
class ZReport;

// The property blocks of a control that the report interprets itself while it loads.

// A "{JS}" text compiled in the report's script context under the control's name; no
// script where scripts cannot run.
ZScriptValue CompileReportScript(ZReport& report, const std::wstring& name, const std::wstring& text);
// An expression's "{SQL}" or "=" label becomes the computed column it is bound to; a "{JS}"
// label its compiled script.
void ReadExpressionLabel(ZReport& report, ZControl_Expression& control, const ZColumnNames& columns);
// "print_if": a script, or an SQL condition carried by a computed column.
void ReadPrintCondition(ZReport& report, ZControl& control, const ZColumnNames& columns);
// The enabled rules among the blocks "/EXP1/" to "/EXP4/" of "^cond".
void ReadConditionalFormats(ZReport& report, ZControl& control, const ZColumnNames& columns);
// A summary control's entry in the report's summary table, with the column of its expression.
void RegisterSummary(ZReport& report, ZControl& control, const ZColumnNames& columns);
// A sub-report's or table's links: each master-side text becomes a column of the main query.
void RegisterSubReportMappings(ZReport& report, ZControl_Nested& control, const ZColumnNames& columns);
