#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "controls/ControlScript.h"
#include "platform/shared/Value.h"
#include "script/QuickJS.h"

// Conversions between engine values and ours, and the conventions every native member
// follows: texts cross as UTF-8, numbers go back as 32-bit integers when they fit, and no
// C++ exception ever crosses the engine.

// Held values (ZScriptValue) carry the engine value's tag and payload as they are.
ZScriptValue HoldValue(JSValue value);
JSValue HeldValue(const ZScriptValue& value);

JSValue NewText(JSContext* context, const std::wstring& text);
// The value's string form; nothing when it has none (a symbol, a throwing toString), and
// then no exception is left pending.
std::optional<std::wstring> TextOf(JSContext* context, JSValueConst value);
// An integer when the value is integral and fits 32 bits, else a double.
JSValue NewNumber(JSContext* context, double value);
// The engine's to-integer conversion; nothing when it throws (the exception is cleared).
std::optional<int32_t> IntegerOf(JSContext* context, JSValueConst value);
// A TypeError with the whole text as its message (never read as a format).
JSValue ThrowTypeError(JSContext* context, const std::wstring& text);
// A database value as a script value: null, boolean, number or text by its type. Integers
// of any width become numbers (doubles beyond 32 bits).
JSValue ValueToScript(JSContext* context, const fbl::I_Value* value);

// Runs a member's body; an exception it raises becomes a TypeError with its text.
template <typename Body>
JSValue Guarded(JSContext* context, Body&& body) noexcept;
JSValue ThrowCurrentException(JSContext* context) noexcept;

template <typename Body>
JSValue Guarded(JSContext* context, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ThrowCurrentException(context);
  }
}

// One native member of a script object: a method, or an accessor with a getter and maybe
// a setter.
struct ZScriptMember {
  const char* name;
  JSCFunction* method = nullptr;
  JSValue (*getter)(JSContext*, JSValueConst) = nullptr;
  JSValue (*setter)(JSContext*, JSValueConst, JSValueConst) = nullptr;
};
// Defines the members on the object: accessors configurable, methods writable and
// configurable, none enumerable.
void DefineMembers(JSContext* context, JSValueConst object, std::span<const ZScriptMember> members);
// Sets a plain data property (writable, enumerable, configurable) without running setters,
// so a key such as "__proto__" is just a key. Takes the value.
void DefineData(JSContext* context, JSValueConst object, const std::string& key, JSValue value);
