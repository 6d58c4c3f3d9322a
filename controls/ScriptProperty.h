#pragma once

#include <cstdint>
#include <string>

#include "LT/tree/XmlLoadResult.h"
#include "platform/shared/String.h"

// Language kinds of a script-valued property (events such as "pre_place").
enum EScriptLanguage : int32_t { kScriptNone = 0, kScriptJavaScript = 4, kScriptSql = 5 };

// Reads a script-valued property: an empty text is no script; a text that starts with '<'
// is a small tree whose "/lang" gives the kind (JavaScript when absent) and "/script" the
// text; any other text is SQL. A tree that cannot be read gives no script, and the result
// says why.
LT::XmlLoadResult ReadScriptProperty(const std::wstring& text, int32_t& kind, fbl::String& script);
