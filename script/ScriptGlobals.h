#pragma once

#include "script/QuickJS.h"

// The names every script sees beside the standard built-ins: the output type constants and
// the functions $E, $F and $P.
void DefineScriptGlobals(JSContext* context);
