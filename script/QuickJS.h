#pragma once

// The script engine's interface, and the run with a chosen `this` that our build of the
// engine adds (cmake/quickjs/EngineAdditions.c). The engine's member-list macros do not compile
// as C++20, so nothing here uses them.
#include "quickjs.h"

extern "C" JSValue JS_EvalFunctionThis(JSContext* ctx, JSValue function, JSValueConst thisObject);
