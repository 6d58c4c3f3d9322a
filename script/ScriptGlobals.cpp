/*
 * Puts the shared names on a context's global object: two tables drive the loops, so a new
 * constant or function needs only a row, while report is a getter that looks up the current report
 * at each read.
 */
#include "script/ScriptGlobals.h"

#include "include/zreport/PrintTargets.h"
#include "script/DataObjects.h"
#include "script/ReportScripts.h"

namespace {

struct OutputConstant {
  const char* name;
  int32_t type;
};

using namespace fbl::zsql;
constexpr OutputConstant kOutputTypes[] = {
    {"kToPostscript", kToPostscript},   {"kToPDF", kToPDF},
    {"kToHTML", kToHTML},               {"kToSVG", kToSVG},
    {"kToPicture_GIF", kToPicture_GIF}, {"kToPicture_JPG", kToPicture_JPG},
    {"kToPicture_PNG", kToPicture_PNG}, {"kToPicture_TIFF", kToPicture_TIFF},
    {"kToPicture_BMP", kToPicture_BMP},
};

struct GlobalFunction {
  const char* name;
  JSCFunction* function;
};

constexpr GlobalFunction kFunctions[] = {{"$E", ScriptExpression}, {"$F", ScriptField}, {"$P", ScriptParameter}};

}  // namespace

void DefineScriptGlobals(JSContext* context) {
  JSValue global = JS_GetGlobalObject(context);
  for (const OutputConstant& constant : kOutputTypes) {
    // Scripts can overwrite or delete these, and such a change lasts for later scripts in the same
    // context.
    JS_DefinePropertyValueStr(context, global, constant.name, JS_NewInt32(context, constant.type), JS_PROP_C_W_E);
  }
  for (const GlobalFunction& function : kFunctions) {
    JS_DefinePropertyValueStr(context, global, function.name, JS_NewCFunction(context, function.function, function.name, 1),
                              JS_PROP_C_W_E);
  }
  // `report` is the current report's object, read through a getter that cannot be removed
  // or replaced: a script that declares or assigns its own `report` cannot hide it from the
  // scripts after.
  JSCFunctionType getter{};
  // A lambda without captures converts to the plain function pointer the engine takes; the context
  // passed to it leads to the current report.
  getter.getter = [](JSContext* ctx, JSValueConst) { return ZReportScripts::CurrentReportObject(ctx); };
  const JSAtom name = JS_NewAtom(context, "report");
  // With no setter, assigning to report is ignored in sloppy code and throws in strict code.
  JS_DefinePropertyGetSet(context, global, name, JS_NewCFunction2(context, getter.generic, "report", 0, JS_CFUNC_getter, 0),
                          JS_UNDEFINED, JS_PROP_ENUMERABLE);
  JS_FreeAtom(context, name);
  JS_FreeValue(context, global);
}
