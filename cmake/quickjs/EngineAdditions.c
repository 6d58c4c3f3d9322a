/* The script engine as one translation unit, plus what its interface lacks: running a
   compiled global script with a chosen `this` (a control's proxy) while the global object
   stays the global scope, and the time check the regular-expression matcher asks for. */
#include "quickjs.c"

JSValue JS_EvalFunctionThis(JSContext *ctx, JSValue fun_obj, JSValueConst this_obj)
{
    return JS_EvalFunctionInternal(ctx, fun_obj, this_obj, NULL, NULL);
}

/* Called by the matcher (built from cmake/QuickJS.cmake's copy of libregexp.c) each time it
   keeps a backtracking state: the interpreter's own interrupt poll, counted down the same
   way, so the host's time limit also stops a pattern that backtracks without end. True
   ends the match as failed; the pending "interrupted" stops the script at its next poll. */
int lre_check_timeout(void *opaque)
{
    JSContext *ctx = opaque;
    return ctx && js_poll_interrupts(ctx) < 0;
}
