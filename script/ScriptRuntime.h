#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "script/QuickJS.h"
#include "script/ScriptErrorTally.h"
#include "script/ScriptPolicy.h"

// The engine runtime and context that a top report and all its nested reports share, with
// the limits every call runs under.
//
// Every way into the engine (compile, run, a conversion that may call a script's toString)
// goes through one ZScriptEntry. The outermost entry of a thread sets the engine's stack top
// to where the thread is now, so the recursion limit counts from there and a report driven
// from another thread gets its own; nested entries (a print inside a report event that runs
// control scripts) leave it, as moving it there would lift the limit. Each entry has its own
// deadline; the time spent in nested entries does not count against the outer one.
class ZScriptRuntime {
 public:
  // The hidden-pointer kinds, one engine class each, so that a member called on an object of
  // another kind finds no pointer instead of misreading one.
  enum Kind { kReportKind, kControlKind, kInstanceKind, kCursorKind, kKindCount };

  ZScriptRuntime();
  ~ZScriptRuntime();
  ZScriptRuntime(const ZScriptRuntime&) = delete;
  ZScriptRuntime& operator=(const ZScriptRuntime&) = delete;

  JSContext* context() const { return mContext; }
  JSRuntime* runtime() const { return mRuntime; }
  static JSClassID ClassId(Kind kind);
  // The owner of a context's runtime.
  static ZScriptRuntime& Of(JSContext* context);

  // The standard Proxy constructor as the context began, whatever scripts did to the global.
  JSValueConst ProxyConstructor() const { return mProxy; }
  JSValueConst ObjectPrototype() const { return mObjectPrototype; }
  // Prototypes shared by all objects of one kind (their members live there); undefined
  // until set.
  JSValueConst SharedPrototype(Kind kind) const { return mShared[kind]; }
  void SetSharedPrototype(Kind kind, JSValue prototype);
  // The handler of control proxies, made once.
  JSValue& ControlHandler() { return mControlHandler; }

  // Set while a print that a script started runs: the print's own event scripts may not
  // print again, which would recurse without end.
  bool& ScriptPrinting() { return mScriptPrinting; }

  // The run-time errors of the generation under way, shared by every report of the runtime.
  ZScriptErrorTally& ErrorTally() { return mErrorTally; }

  // True once after a call was stopped at its deadline; the stopped call's limit.
  bool TakeInterrupted(uint32_t& limitMs);
  uint32_t TimeLimitMs() const { return mLimits.timeLimitMs; }

 private:
  friend class ZScriptEntry;
  static int Interrupt(JSRuntime* runtime, void* self);

  ZScriptLimits mLimits;
  JSRuntime* mRuntime = nullptr;
  JSContext* mContext = nullptr;
  JSValue mProxy = JS_UNDEFINED;
  JSValue mObjectPrototype = JS_UNDEFINED;
  JSValue mShared[kKindCount] = {JS_UNDEFINED, JS_UNDEFINED, JS_UNDEFINED, JS_UNDEFINED};
  JSValue mControlHandler = JS_UNDEFINED;

  int mDepth = 0;
  std::chrono::steady_clock::time_point mDeadline = std::chrono::steady_clock::time_point::max();
  bool mInterrupted = false;
  bool mScriptPrinting = false;
  ZScriptErrorTally mErrorTally;
  uint32_t mInterruptedLimit = 0;
};

// One call into the engine (see ZScriptRuntime). Number texts inside the engine follow the
// C locale while it lasts, whatever the process locale is.
class ZScriptEntry {
 public:
  explicit ZScriptEntry(ZScriptRuntime& runtime);
  ~ZScriptEntry();
  ZScriptEntry(const ZScriptEntry&) = delete;
  ZScriptEntry& operator=(const ZScriptEntry&) = delete;

 private:
  ZScriptRuntime& mRuntime;
  std::chrono::steady_clock::time_point mStart;
  std::chrono::steady_clock::time_point mOuterDeadline;
  void* mOuterLocale;
};
