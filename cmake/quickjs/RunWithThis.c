/* The script engine as one translation unit, plus the one call its interface lacks: running
   a compiled global script with a chosen `this` (a control's proxy) while the global object
   stays the global scope. */
#include "quickjs.c"

JSValue JS_EvalFunctionThis(JSContext *ctx, JSValue fun_obj, JSValueConst this_obj)
{
    return JS_EvalFunctionInternal(ctx, fun_obj, this_obj, NULL, NULL);
}
