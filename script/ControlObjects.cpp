#include "script/ControlObjects.h"

#include <cmath>

#include "controls/Control.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/Utf8.h"
#include "controls/TextBase.h"
#include "script/ReportObject.h"
#include "script/ReportScripts.h"
#include "script/ScriptReport.h"
#include "script/ScriptRuntime.h"
#include "script/ScriptValues.h"

namespace {

constexpr std::wstring_view kInstancePrefix = L"instance";

ZControl* ControlOf(JSValueConst target) {
  auto* handle = static_cast<ZControlHandle*>(JS_GetOpaque(target, ZScriptRuntime::ClassId(ZScriptRuntime::kControlKind)));
  return handle && handle->life->report ? handle->control : nullptr;
}

const ZScriptLifeRef* LifeOf(JSValueConst target) {
  auto* handle = static_cast<ZControlHandle*>(JS_GetOpaque(target, ZScriptRuntime::ClassId(ZScriptRuntime::kControlKind)));
  return handle ? &handle->life : nullptr;
}

// The instance an object carries, while its report lives.
ZControlInstance* InstanceOf(JSValueConst object) {
  auto* handle =
      static_cast<ZInstanceHandle*>(JS_GetOpaque(object, ZScriptRuntime::ClassId(ZScriptRuntime::kInstanceKind)));
  return handle && handle->life->report ? handle->instance : nullptr;
}

template <typename Body>
JSValue WithInstance(JSContext* ctx, JSValueConst self, Body&& body) {
  ZControlInstance* instance = InstanceOf(self);
  if (!instance) return ThrowTypeError(ctx, L"The control's record is gone.");
  return Guarded(ctx, [&] { return body(*instance); });
}

// A text-based control's record text is worked out before scripts read or replace it.
void EvaluateFirst(ZControlInstance& instance) {
  if (instance.displayText) return;
  if (auto* text = dynamic_cast<ZControl_TextBase*>(&instance.control())) text->EvaluateText(&instance);
}

JSValue RecordText(JSContext* ctx, const ZRecordText& text) { return text ? NewText(ctx, *text) : JS_UNDEFINED; }

JSValue GetX(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) { return JS_NewInt32(ctx, p.x); });
}
JSValue GetY(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) { return JS_NewInt32(ctx, p.y); });
}
JSValue GetPrint(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) { return JS_NewBool(ctx, p.print); });
}
JSValue PutPrint(JSContext* ctx, JSValueConst self, JSValueConst value) {
  const int truth = JS_ToBool(ctx, value);
  return WithInstance(ctx, self, [&](ZControlInstance& p) {
    p.print = truth > 0;
    return JS_UNDEFINED;
  });
}
JSValue GetSource(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) {
    EvaluateFirst(p);
    return RecordText(ctx, p.sourceText);
  });
}
JSValue GetFont(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) { return NewText(ctx, p.fontText ? *p.fontText : std::wstring()); });
}
JSValue PutFont(JSContext* ctx, JSValueConst self, JSValueConst value) {
  std::wstring text = TextOf(ctx, value).value_or(std::wstring());
  return WithInstance(ctx, self, [&](ZControlInstance& p) {
    if (text.empty()) {
      p.fontText.reset();
    } else {
      p.fontText = std::make_unique<std::wstring>(std::move(text));
    }
    return JS_UNDEFINED;
  });
}
JSValue GetValue(JSContext* ctx, JSValueConst self) {
  return WithInstance(ctx, self, [&](ZControlInstance& p) {
    EvaluateFirst(p);
    return RecordText(ctx, p.displayText);
  });
}
JSValue PutValue(JSContext* ctx, JSValueConst self, JSValueConst value) {
  std::wstring text = TextOf(ctx, value).value_or(std::wstring());
  return WithInstance(ctx, self, [&](ZControlInstance& p) {
    EvaluateFirst(p);
    p.displayText = MakeRecordText(std::move(text));
    p.wrappedText.reset();
    return JS_UNDEFINED;
  });
}

const ZScriptMember kInstanceMembers[] = {
    {"x", nullptr, GetX},
    {"y", nullptr, GetY},
    {"print", nullptr, GetPrint, PutPrint},
    {"source", nullptr, GetSource},
    {"font", nullptr, GetFont, PutFont},
    {"value", nullptr, GetValue, PutValue},
};

// The six accessors live on one prototype per runtime, made on first use, so reading
// `this.instance` once per record makes one object, not six functions.
JSValueConst InstancePrototype(JSContext* ctx) {
  ZScriptRuntime& runtime = ZScriptRuntime::Of(ctx);
  if (JS_IsUndefined(runtime.SharedPrototype(ZScriptRuntime::kInstanceKind))) {
    JSValue prototype = JS_NewObject(ctx);
    DefineMembers(ctx, prototype, kInstanceMembers);
    runtime.SetSharedPrototype(ZScriptRuntime::kInstanceKind, prototype);
  }
  return runtime.SharedPrototype(ZScriptRuntime::kInstanceKind);
}

JSValue NewInstanceObject(JSContext* ctx, const ZScriptLifeRef& life, ZControl& control) {
  ZControlInstance* instance = life->report->FindCurrentInstance(control);
  if (!instance) return JS_NewObject(ctx);
  JSValue object =
      JS_NewObjectProtoClass(ctx, InstancePrototype(ctx), ZScriptRuntime::ClassId(ZScriptRuntime::kInstanceKind));
  if (JS_IsException(object)) {
    instance->Release();
    return object;
  }
  JS_SetOpaque(object, new ZInstanceHandle(life, instance));
  return object;
}

JSValue PropertyToScript(JSContext* ctx, const LT::LSceneProperty* property) {
  if (!property) return JS_NULL;
  switch (property->GetType()) {
    case LT::LSceneProperty::kBool:
      return JS_NewBool(ctx, property->GetBool());
    case LT::LSceneProperty::kDouble:
      return NewNumber(ctx, property->GetDouble());
    case LT::LSceneProperty::kInt:
      return JS_NewInt32(ctx, property->GetInt());
    case LT::LSceneProperty::kText:
      return NewText(ctx, property->GetString());
    default:
      return JS_NULL;
  }
}

// The key of a trap: nothing for a symbol, which reads as undefined and stores nothing.
std::optional<std::wstring> KeyOf(JSContext* ctx, JSValueConst key) {
  if (JS_IsSymbol(key)) return std::nullopt;
  return TextOf(ctx, key);
}

JSValue ControlGet(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 3) return ThrowTypeError(ctx, L"Invalid call.");
  const std::optional<std::wstring> key = KeyOf(ctx, argv[1]);
  if (!key) return JS_UNDEFINED;
  if (key->empty()) return ThrowTypeError(ctx, L"Expected non-empty name!");
  ZControl* control = ControlOf(argv[0]);
  if (!control) return ThrowTypeError(ctx, L"Internal error!");
  return Guarded(ctx, [&] {
    if (key->starts_with(kInstancePrefix)) return NewInstanceObject(ctx, *LifeOf(argv[0]), *control);
    return PropertyToScript(ctx, control->FindProperty(*key));
  });
}

JSValue ControlSet(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 4) return ThrowTypeError(ctx, L"Invalid call.");
  const std::optional<std::wstring> key = KeyOf(ctx, argv[1]);
  if (!key) return JS_FALSE;
  if (key->empty()) return ThrowTypeError(ctx, L"Expected non-empty name!");
  ZControl* control = ControlOf(argv[0]);
  if (!control) return ThrowTypeError(ctx, L"Internal error!");
  JSValueConst value = argv[2];
  LT::LSceneProperty property;
  if (JS_IsBool(value)) {
    property = LT::LSceneProperty(static_cast<int32_t>(JS_VALUE_GET_BOOL(value) ? 1 : 0));
  } else if (JS_VALUE_GET_TAG(value) == JS_TAG_INT) {
    property = LT::LSceneProperty(static_cast<int32_t>(JS_VALUE_GET_INT(value)));
  } else if (JS_VALUE_GET_TAG(value) == JS_TAG_FLOAT64) {
    property = LT::LSceneProperty(JS_VALUE_GET_FLOAT64(value));
  } else if (std::optional<std::wstring> text = TextOf(ctx, value)) {
    property = LT::LSceneProperty(std::move(*text));
  } else {
    return JS_FALSE;
  }
  return Guarded(ctx, [&] {
    control->SetProperty(*key, property);
    return JS_TRUE;
  });
}

const ZScriptMember kHandlerMembers[] = {{"get", ControlGet}, {"set", ControlSet}};

JSValueConst Handler(JSContext* ctx) {
  JSValue& handler = ZScriptRuntime::Of(ctx).ControlHandler();
  if (JS_IsUndefined(handler)) {
    // Without a prototype, so traps a script adds to Object.prototype never become the
    // proxies' traps.
    handler = JS_NewObjectProto(ctx, JS_NULL);
    DefineMembers(ctx, handler, kHandlerMembers);
  }
  return handler;
}

}  // namespace

JSValue CreateControlScriptProxy(JSContext* ctx, const ZScriptLifeRef& life, ZControl& control) {
  ZScriptRuntime& runtime = ZScriptRuntime::Of(ctx);
  JSValue target = JS_NewObjectProtoClass(ctx, runtime.ObjectPrototype(), ZScriptRuntime::ClassId(ZScriptRuntime::kControlKind));
  if (JS_IsException(target)) return target;
  JS_SetOpaque(target, new ZControlHandle{life, &control});
  JSValueConst arguments[2] = {target, Handler(ctx)};
  JSValue proxy = JS_CallConstructor(ctx, runtime.ProxyConstructor(), 2, arguments);
  JS_FreeValue(ctx, target);
  return proxy;
}

JSValue GetControls(JSContext* ctx, JSValueConst self) {
  return WithReport(ctx, self, [&](I_ScriptReport& report) {
    const ZScriptLifeRef& life = report.Scripts().life();
    JSValue controls = JS_NewObject(ctx);
    for (ZControl* control : report.get_ScriptControls()) {
      JSValue proxy = CreateControlScriptProxy(ctx, life, *control);
      if (JS_IsException(proxy)) {
        JS_FreeValue(ctx, controls);
        return proxy;
      }
      DefineData(ctx, controls, LT::ToUtf8String(control->GetProperty(LT::key::name).GetString()), proxy);
    }
    return controls;
  });
}
