/*
 * Declares the callbacks that the report object's member table points to and the functions that
 * build its watermark, page and column objects. The signature tells the role: context and self for
 * a getter, an added value for a setter, argc and argv for a method. The callbacks find their
 * report through `self`, the creating functions through the life reference.
 */
#pragma once

#include "script/QuickJS.h"
#include "script/ScriptHandles.h"

// The members of `report` that print, sort, list printers, give the page number and the
// generation values, and the objects report.watermark, report.page and report.column.

JSValue GetPageNumber(JSContext* context, JSValueConst self);
JSValue GetGenerationDate(JSContext* context, JSValueConst self);
JSValue GetGenerationDateTime(JSContext* context, JSValueConst self);
JSValue GetGenerationTime(JSContext* context, JSValueConst self);
JSValue GetGenerationYear(JSContext* context, JSValueConst self);
JSValue GetGenerationMonth(JSContext* context, JSValueConst self);
JSValue GetGenerationDay(JSContext* context, JSValueConst self);
JSValue GetGenerationHour(JSContext* context, JSValueConst self);
JSValue GetGenerationMinute(JSContext* context, JSValueConst self);
JSValue GetGenerationMonthName(JSContext* context, JSValueConst self);
JSValue GetGenerationWeekDay(JSContext* context, JSValueConst self);
JSValue GetPrinters(JSContext* context, JSValueConst self);
JSValue PrintToDisk(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);
JSValue PrintToLocalPrinter(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);
JSValue PrintToServerPrinter(JSContext* context, JSValueConst self, int argc, JSValueConst* argv);
JSValue GetSortFields(JSContext* context, JSValueConst self);
// Takes an array whose elements are names or [name, ascending] pairs.
JSValue PutSortFields(JSContext* context, JSValueConst self, JSValueConst value);

// This and the next two return a new object the caller owns, or an exception value.
JSValue CreateWatermarkObject(JSContext* context, const ZScriptLifeRef& life);
JSValue CreatePageObject(JSContext* context, const ZScriptLifeRef& life);
JSValue CreateColumnObject(JSContext* context, const ZScriptLifeRef& life);
