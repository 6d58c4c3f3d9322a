/*
 * Carries values across the border between the script engine and C++, in both directions, and puts
 * native members and data on script objects. Readers such as TextOf and IntegerOf may run script
 * code, so they take any exception it raised off the context and return nothing. Throwers do the
 * reverse: they leave a TypeError pending and return the engine's exception marker, which a native
 * member hands straight back. Values made here belong to the caller until a call that takes them
 * over.
 */
#include "script/ScriptValues.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "LT/text/Utf8.h"
#include "platform/shared/Exceptions.h"

// Controls test these tags without the engine's header.
static_assert(static_cast<int64_t>(ZScriptValue::kNull) == JS_TAG_NULL &&
              static_cast<int64_t>(ZScriptValue::kUndefined) == JS_TAG_UNDEFINED &&
              static_cast<int64_t>(ZScriptValue::kUninitialized) == JS_TAG_UNINITIALIZED &&
              static_cast<int64_t>(ZScriptValue::kException) == JS_TAG_EXCEPTION);

// Copies the bits of the payload union and the tag and leaves the reference count alone, so the
// held value stands for the same reference as the one passed in. HeldValue rebuilds it under the
// same rule.
ZScriptValue HoldValue(JSValue value) {
  uint64_t payload = 0;
  static_assert(sizeof(value.u) == sizeof(payload));
  std::memcpy(&payload, &value.u, sizeof(payload));
  return ZScriptValue(value.tag, payload);
}

JSValue HeldValue(const ZScriptValue& held) {
  JSValue value;
  const uint64_t payload = held.payload();
  std::memcpy(&value.u, &payload, sizeof(payload));
  value.tag = held.tag();
  return value;
}

JSValue NewText(JSContext* context, const std::wstring& text) {
  const std::string bytes = LT::ToUtf8String(text);
  return JS_NewStringLen(context, bytes.data(), bytes.size());
}

std::optional<std::wstring> TextOf(JSContext* context, JSValueConst value) {
  size_t length = 0;
  // This can call the value's own toString. Null means that threw or there is no string form, and
  // the exception must be taken and freed here or it would surface in a later, unrelated call.
  const char* bytes = JS_ToCStringLen(context, &length, value);
  if (!bytes) {
    JS_FreeValue(context, JS_GetException(context));
    return std::nullopt;
  }
  std::wstring text = LT::FromUtf8(bytes, length);
  JS_FreeCString(context, bytes);
  // The engine writes a lone surrogate as its own three bytes; our texts hold no halves.
  for (wchar_t& c : text) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  }
  return text;
}

JSValue NewNumber(JSContext* context, double value) {
  // NaN fails the first test because it equals nothing, and infinities fail the range, so both
  // stay doubles and the cast is never out of range. 3.0 becomes the integer 3, while 2147483648.0
  // and 2.5 stay doubles.
  if (std::nearbyint(value) == value && value >= INT32_MIN && value <= INT32_MAX) {
    return JS_NewInt32(context, static_cast<int32_t>(value));
  }
  return JS_NewFloat64(context, value);
}

std::optional<int32_t> IntegerOf(JSContext* context, JSValueConst value) {
  int32_t result = 0;
  // Out-of-range numbers wrap modulo 2^32 instead of failing: 4294967297 gives 1, and NaN gives 0.
  if (JS_ToInt32(context, &result, value) < 0) {
    JS_FreeValue(context, JS_GetException(context));
    return std::nullopt;
  }
  return result;
}

JSValue ThrowTypeError(JSContext* context, const std::wstring& text) {
  // The engine cuts its own messages at 255 bytes; the error gets the whole text after.
  JS_ThrowTypeError(context, "%s", "");
  // Taking the exception clears it from the context and makes this function its owner. JS_Throw
  // then takes that ownership back, so the error is not freed here.
  JSValue error = JS_GetException(context);
  JS_DefinePropertyValueStr(context, error, "message", NewText(context, text),
                            JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
  return JS_Throw(context, error);
}

// Call it from inside a catch block only: the bare throw raises the exception being handled again
// to sort it by type, and with none in flight it would end the process.
JSValue ThrowCurrentException(JSContext* context) noexcept {
  try {
    throw;
  } catch (const fbl::xException& error) {
    return ThrowTypeError(context, error.get_ErrorString().wstr());
  } catch (const std::exception& error) {
    return ThrowTypeError(context, LT::FromUtf8(std::string(error.what())));
  } catch (...) {
    return ThrowTypeError(context, L"Unknown error!");
  }
}

JSValue ValueToScript(JSContext* context, const fbl::I_Value* value) {
  if (!value || value->get_IsNull()) return JS_NULL;
  const uint32_t type = value->get_Type();
  if (type == fbl::kTypeBoolean) return JS_NewBool(context, value->get_Boolean());
  // 64-bit integers are read whole: through the 32-bit reading a large one would wrap.
  if ((type >= 3 && type <= 11) || (type >= 28 && type <= 30)) {
    // A double holds integers exactly up to 2^53; beyond that they are rounded, so
    // 9007199254740993 arrives as 9007199254740992.
    return NewNumber(context, static_cast<double>(value->get_LLong()));
  }
  if ((type >= 12 && type <= 15) || type == 37) return NewNumber(context, value->get_Double());
  return NewText(context, value->get_String().wstr());
}

void DefineMembers(JSContext* context, JSValueConst object, std::span<const ZScriptMember> members) {
  for (const ZScriptMember& member : members) {
    if (member.method) {
      JS_DefinePropertyValueStr(context, object, member.name, JS_NewCFunction(context, member.method, member.name, 0),
                                JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
      continue;
    }
    JSCFunctionType getter{};
    getter.getter = member.getter;
    // The engine stores one generic function pointer; JS_CFUNC_getter tells it which signature to
    // call it with, so the union member set above and this constant must agree.
    JSValue get = JS_NewCFunction2(context, getter.generic, member.name, 0, JS_CFUNC_getter, 0);
    JSValue set = JS_UNDEFINED;
    if (member.setter) {
      JSCFunctionType setter{};
      setter.setter = member.setter;
      set = JS_NewCFunction2(context, setter.generic, member.name, 1, JS_CFUNC_setter, 0);
    }
    const JSAtom atom = JS_NewAtom(context, member.name);
    // The define call takes over both functions but not the atom, which is therefore freed
    // separately. Where set is undefined the property is read-only to scripts.
    JS_DefinePropertyGetSet(context, object, atom, get, set, JS_PROP_CONFIGURABLE);
    JS_FreeAtom(context, atom);
  }
}

void DefineData(JSContext* context, JSValueConst object, const std::string& key, JSValue value) {
  // The key goes in by length, so a zero character inside it does not cut it short.
  const JSAtom atom = JS_NewAtomLen(context, key.data(), key.size());
  JS_DefinePropertyValue(context, object, atom, value, JS_PROP_C_W_E);
  JS_FreeAtom(context, atom);
}
