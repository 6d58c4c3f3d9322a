/*
 * Compiles a report's script texts, runs them and logs what fails, in an engine context that a
 * nested report shares with its top report. The context's opaque pointer names the report that
 * scripts act on: compiling and running set it, Current and CurrentReportObject read it. A
 * compiled text comes back as a held value that can be run repeatedly until ReleaseValue frees it.
 */
#include "script/ReportScripts.h"

#include "LT/text/Utf8.h"
#include "controls/Control.h"
#include "controls/ControlReport.h"
#include "script/ControlObjects.h"
#include "script/ReportObject.h"
#include "script/ScriptGlobals.h"
#include "script/ScriptReport.h"
#include "script/ScriptRuntime.h"
#include "script/ScriptValues.h"

namespace {

// Top-level `let`, `const` and `class` of a text that runs once per record would be
// declared again on the second run; in a block of their own they are the run's only, and
// the block still gives the value of its last expression.
std::string BlockText(const std::wstring& text) { return "{" + LT::ToUtf8String(text) + "\n}"; }

JSValue CompileOnly(JSContext* context, const std::string& source) {
  return JS_Eval(context, source.c_str(), source.size(), "zreport", JS_EVAL_TYPE_GLOBAL | JS_EVAL_FLAG_COMPILE_ONLY);
}

}  // namespace

ZReportScripts::ZReportScripts(I_ScriptReport& report, std::shared_ptr<ZScriptRuntime> runtime)
    : mReport(report), mRuntime(std::move(runtime)), mLife(std::make_shared<ZScriptLife>()) {
  // Set first, as the report object made below is given this token to reach the report by.
  mLife->report = &report;
  ZScriptEntry entry(*mRuntime);
  mReportObject = CreateReportScriptObject(context(), mLife);
}

ZReportScripts::~ZReportScripts() {
  Detach();
  // Freed here, while mRuntime still keeps the context alive; that member goes only after this
  // body.
  JS_FreeValue(context(), mReportObject);
}

std::shared_ptr<ZScriptRuntime> ZReportScripts::NewRuntime() {
  auto runtime = std::make_shared<ZScriptRuntime>();
  ZScriptEntry entry(*runtime);
  DefineScriptGlobals(runtime->context());
  return runtime;
}

JSContext* ZReportScripts::context() const { return mRuntime->context(); }

void ZReportScripts::Detach() {
  mLife->report = nullptr;
  // Another report of the shared context may be current by now, and its pointer must stay.
  if (JS_GetContextOpaque(context()) == this) JS_SetContextOpaque(context(), nullptr);
}

I_ScriptReport* ZReportScripts::Current(JSContext* context) {
  auto* scripts = static_cast<ZReportScripts*>(JS_GetContextOpaque(context));
  return scripts ? scripts->mLife->report : nullptr;
}

void ZReportScripts::MakeCurrent() { JS_SetContextOpaque(context(), this); }

JSValue ZReportScripts::CurrentReportObject(JSContext* context) {
  auto* scripts = static_cast<ZReportScripts*>(JS_GetContextOpaque(context));
  // A new reference, since the getter's caller frees what it receives.
  return scripts ? JS_DupValue(context, scripts->mReportObject) : JS_UNDEFINED;
}

ZScriptValue ZReportScripts::CompileScript(const std::wstring& name, const std::wstring& text) {
  ZScriptEntry entry(*mRuntime);
  MakeCurrent();
  // The line break before the closing brace keeps a trailing line comment from swallowing it: in
  // "{a // b}" the brace would be part of the comment.
  JSValue compiled = CompileOnly(context(), BlockText(text));
  if (JS_IsException(compiled)) {
    // The block's braces would show in the error (a '}' on a line past the text's end): the
    // text compiled as it stands names the user's own line and token.
    JS_FreeValue(context(), JS_GetException(context()));
    // When the bare text fails too, its exception stays pending for LogException.
    if (JSValue bare = CompileOnly(context(), LT::ToUtf8String(text)); !JS_IsException(bare)) {
      JS_FreeValue(context(), bare);
      JS_FreeValue(context(), CompileOnly(context(), BlockText(text)));  // only the block fails: its error
    }
    LogException(name);
    return ZScriptValue(ZScriptValue::kUndefined, 0);
  }
  return HoldValue(compiled);
}

ZScriptValue ZReportScripts::RunScriptFunction(const ZScriptValue& function, ZControl* self) {
  JSContext* ctx = context();
  ZScriptEntry entry(*mRuntime);
  MakeCurrent();
  // Turned into a thrown error, so that a script that never compiled is logged and counted like
  // one that fails while running.
  if (!function.IsRunnable()) {
    ThrowTypeError(ctx, L"The script did not compile");
    LogRunException(self);
    return ZScriptValue(ZScriptValue::kException, 0);
  }
  JSValue thisObject = self ? CreateControlScriptProxy(ctx, mLife, *self) : JS_GetGlobalObject(ctx);
  // A proxy that could not be made passes its exception on as the result. The run gets a duplicate
  // of the function, so the caller's held value can serve the next run.
  JSValue result = JS_IsException(thisObject)
                       ? thisObject
                       : JS_EvalFunctionThis(ctx, JS_DupValue(ctx, HeldValue(function)), thisObject);
  JS_FreeValue(ctx, thisObject);
  if (JS_IsException(result)) {
    LogRunException(self);
    return ZScriptValue(ZScriptValue::kException, 0);
  }
  return HoldValue(result);
}

int ZReportScripts::ToBool(const ZScriptValue& value) {
  ZScriptEntry entry(*mRuntime);
  const int truth = JS_ToBool(context(), HeldValue(value));
  // A failed conversion is reported only by the negative result; its exception is dropped unlogged
  // so that it does not stay pending.
  if (truth < 0) JS_FreeValue(context(), JS_GetException(context()));
  return truth;
}

std::wstring ZReportScripts::ToText(const ZScriptValue& value) {
  ZScriptEntry entry(*mRuntime);
  return TextOf(context(), HeldValue(value)).value_or(std::wstring());
}

void ZReportScripts::ReleaseValue(ZScriptValue& value) {
  if (value.IsUninitialized()) return;
  JS_FreeValue(context(), HeldValue(value));
  value = ZScriptValue();
}

std::wstring ZReportScripts::Evaluate(const std::wstring& text) {
  ZScriptValue compiled = CompileScript(std::wstring(), text);
  if (!compiled.IsRunnable()) return std::wstring();
  ZScriptValue result = RunScriptFunction(compiled, nullptr);
  std::wstring answer;
  // A text can yield an Error as its value without throwing it; that counts as no answer too.
  if (!result.IsException() && !JS_IsError(context(), HeldValue(result))) answer = ToText(result);
  ReleaseValue(result);
  ReleaseValue(compiled);
  return answer;
}

std::wstring ZReportScripts::TakeException() {
  std::wstring text = TakeScriptErrorText(context());
  uint32_t limitMs = 0;
  if (mRuntime->TakeInterrupted(limitMs)) {
    text = L"Script stopped: it ran longer than " + std::to_wstring(limitMs) + L" ms\n" + text;
  }
  return text;
}

void ZReportScripts::LogException(const std::wstring& name) {
  std::wstring text = TakeException();
  if (!name.empty()) text = name + L": " + text;
  mReport.ControlReport().LogError(text);
}

// A run error keeps its own text, with no name before it; the name goes into the count the
// end of the generation logs.
void ZReportScripts::LogRunException(ZControl* self) {
  // Taken even when the tally then keeps it out of the log, or the exception and the time-limit
  // mark would carry over to the next error.
  const std::wstring text = TakeException();
  if (mRuntime->ErrorTally().Count(self ? self->GetQualifiedName() : std::wstring(), text)) mReport.ControlReport().LogError(text);
}

void ZReportScripts::OpenErrorTally() { mRuntime->ErrorTally().Open(); }

void ZReportScripts::CloseErrorTally() {
  // The tally is in the shared runtime, so a nested run closes with no lines and the report that
  // ends the outermost run logs the summary.
  for (const std::wstring& line : mRuntime->ErrorTally().Close()) mReport.ControlReport().LogError(line);
}

// Throwing 5 gives "Throw: 5", and throwing new TypeError("x") gives "TypeError: x" with the stack
// right behind it; the tally's Message relies on nothing else being put between the two.
std::wstring TakeScriptErrorText(JSContext* context) {
  JSValue exception = JS_GetException(context);
  const bool isError = JS_IsError(context, exception);
  std::wstring text = isError ? std::wstring() : std::wstring(L"Throw: ");
  text += TextOf(context, exception).value_or(std::wstring());
  if (isError) {
    JSValue stack = JS_GetPropertyStr(context, exception, "stack");
    if (!JS_IsUndefined(stack) && !JS_IsException(stack)) text += TextOf(context, stack).value_or(std::wstring());
    JS_FreeValue(context, stack);
  }
  JS_FreeValue(context, exception);
  return text;
}
