#pragma once

#include "script/QuickJS.h"
#include "script/ScriptHandles.h"

class ZControl;

// Controls in scripts: a control is seen through a Proxy whose get and set traps read and
// store the control's properties; a key that begins with "instance" gives the control's
// per-record state.

// The `this` of the control's scripts.
JSValue CreateControlScriptProxy(JSContext* context, const ZScriptLifeRef& life, ZControl& control);
// report.controls: one proxy per control, by name; new on every read.
JSValue GetControls(JSContext* context, JSValueConst self);
