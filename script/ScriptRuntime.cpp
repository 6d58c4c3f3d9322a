/*
 * Owns one engine runtime with its context and guards the calls into them. The constructor
 * registers the classes whose finalizers free the native handles, then sets the memory cap and the
 * interrupt handler. A ZScriptEntry marks a call: it sets the number locale and the deadline and
 * its destructor puts both right again, so entries must end in reverse order on the thread that
 * made them. Interrupt checks the deadline and leaves a mark that TakeInterrupted hands on once.
 */
#include "script/ScriptRuntime.h"

#include <locale.h>
#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <new>

#include "include/zreport/DataSource.h"
#include "script/ScriptHandles.h"

namespace {

// Shared by every runtime in the process: the ids are made once, while the classes themselves are
// registered in each runtime.
JSClassID gClassIds[ZScriptRuntime::kKindCount];
std::once_flag gClassIdsMade;

const char* const kClassNames[ZScriptRuntime::kKindCount] = {"ReportObject", "ControlTarget", "ControlInstance",
                                                             "Cursor"};

// The finalizers free what the hidden pointer holds: a liveness token, an instance or a
// cursor reference.
void FinalizeReport(JSRuntime*, JSValue value) {
  delete static_cast<ZReportHandle*>(JS_GetOpaque(value, gClassIds[ZScriptRuntime::kReportKind]));
}
void FinalizeControl(JSRuntime*, JSValue value) {
  delete static_cast<ZControlHandle*>(JS_GetOpaque(value, gClassIds[ZScriptRuntime::kControlKind]));
}
void FinalizeInstance(JSRuntime*, JSValue value) {
  delete static_cast<ZInstanceHandle*>(JS_GetOpaque(value, gClassIds[ZScriptRuntime::kInstanceKind]));
}
void FinalizeCursor(JSRuntime*, JSValue value) {
  auto* cursor = static_cast<fbl::zsql::I_DataSourceCursor*>(JS_GetOpaque(value, gClassIds[ZScriptRuntime::kCursorKind]));
  if (cursor) cursor->Release();
}

JSClassFinalizer* const kFinalizers[ZScriptRuntime::kKindCount] = {FinalizeReport, FinalizeControl,
                                                                   FinalizeInstance, FinalizeCursor};

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The lowest address of the calling thread's stack, looked up once per thread; 0 when the
// system does not tell.
uintptr_t ThreadStackBase() {
  thread_local const uintptr_t base = [] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return uintptr_t{0};
    void* low = nullptr;
    size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<uintptr_t>(low) : uintptr_t{0};
  }();
  return base;
}

// The engine's recursion limit: the configured depth, but never closer to the end of the
// thread's stack than a margin for the native frames that scripts call into.
size_t StackAllowance(size_t configured) {
  constexpr size_t kMargin = 128u << 10;
  const uintptr_t base = ThreadStackBase();
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (base == 0 || here <= base) return configured;
  const size_t left = here - base;
  // Not 0, which would switch the engine's stack check off.
  if (left <= kMargin) return 1;  // the engine refuses to run at all
  // With 200 KB left and 256 KB configured this gives 200 - 128 = 72 KB; with 1 MB left the
  // configured 256 KB stands.
  return std::min(configured, left - kMargin);
}

}  // namespace

ZScriptRuntime::ZScriptRuntime() : mLimits(GetScriptLimits()) {
  std::call_once(gClassIdsMade, [] {
    for (JSClassID& id : gClassIds) JS_NewClassID(&id);
  });
  mRuntime = JS_NewRuntime();
  if (!mRuntime) throw std::bad_alloc();
  JS_SetRuntimeOpaque(mRuntime, this);
  for (int kind = 0; kind < kKindCount; ++kind) {
    JSClassDef definition{};
    definition.class_name = kClassNames[kind];
    definition.finalizer = kFinalizers[kind];
    JS_NewClass(mRuntime, gClassIds[kind], &definition);
  }
  if (mLimits.memoryLimit) JS_SetMemoryLimit(mRuntime, mLimits.memoryLimit);
  JS_SetInterruptHandler(mRuntime, &ZScriptRuntime::Interrupt, this);
  mContext = JS_NewContext(mRuntime);
  if (!mContext) {
    // A constructor that throws gets no destructor call, so the runtime is freed here.
    JS_FreeRuntime(mRuntime);
    throw std::bad_alloc();
  }
  JSValue global = JS_GetGlobalObject(mContext);
  // Taken before any script runs, so a script that replaces the global Proxy does not change this
  // one.
  mProxy = JS_GetPropertyStr(mContext, global, "Proxy");
  JS_FreeValue(mContext, global);
  JSValue plain = JS_NewObject(mContext);
  mObjectPrototype = JS_GetPrototype(mContext, plain);
  JS_FreeValue(mContext, plain);
}

ZScriptRuntime::~ZScriptRuntime() {
  // Values go before their context and the context before its runtime; freeing them can run the
  // finalizers above.
  JS_FreeValue(mContext, mProxy);
  JS_FreeValue(mContext, mObjectPrototype);
  for (JSValue& shared : mShared) JS_FreeValue(mContext, shared);
  JS_FreeValue(mContext, mControlHandler);
  JS_FreeContext(mContext);
  JS_FreeRuntime(mRuntime);
}

JSClassID ZScriptRuntime::ClassId(Kind kind) { return gClassIds[kind]; }

ZScriptRuntime& ZScriptRuntime::Of(JSContext* context) {
  return *static_cast<ZScriptRuntime*>(JS_GetRuntimeOpaque(JS_GetRuntime(context)));
}

void ZScriptRuntime::SetSharedPrototype(Kind kind, JSValue prototype) {
  // Takes over the caller's reference and frees the one held before.
  JS_FreeValue(mContext, mShared[kind]);
  mShared[kind] = prototype;
}

bool ZScriptRuntime::TakeInterrupted(uint32_t& limitMs) {
  if (!mInterrupted) return false;
  mInterrupted = false;
  limitMs = mInterruptedLimit;
  return true;
}

int ZScriptRuntime::Interrupt(JSRuntime*, void* opaque) {
  auto* self = static_cast<ZScriptRuntime*>(opaque);
  if (std::chrono::steady_clock::now() < self->mDeadline) return 0;
  self->mInterrupted = true;
  self->mInterruptedLimit = self->mLimits.timeLimitMs;
  // A nonzero return makes the engine abort the script with an error that script code cannot
  // catch.
  return 1;
}

ZScriptEntry::ZScriptEntry(ZScriptRuntime& runtime)
    : mRuntime(runtime), mStart(std::chrono::steady_clock::now()), mOuterDeadline(runtime.mDeadline) {
  if (runtime.mDepth++ == 0) {
    // Only the outermost entry sets this: a nested one would measure from deeper in the stack and
    // grant its script a fresh allowance.
    JS_SetMaxStackSize(runtime.mRuntime, StackAllowance(runtime.mLimits.stackLimit));
    JS_UpdateStackTop(runtime.mRuntime);
  }
  // The engine's own conversions of numbers (literals, toString, parseFloat) read the
  // thread's locale; a thread that last ran in a German locale must still read "1.5".
  mOuterLocale = uselocale(CLocale());
  const uint32_t limit = runtime.mLimits.timeLimitMs;
  // Each entry gets the full limit, nested ones too; without a limit the deadline is a time that
  // Interrupt never reaches.
  runtime.mDeadline = limit ? mStart + std::chrono::milliseconds(limit) : std::chrono::steady_clock::time_point::max();
}

ZScriptEntry::~ZScriptEntry() {
  --mRuntime.mDepth;
  uselocale(static_cast<locale_t>(mOuterLocale));
  // Adding the elapsed time to the maximum would overflow.
  if (mOuterDeadline == std::chrono::steady_clock::time_point::max()) {
    mRuntime.mDeadline = mOuterDeadline;
  } else {
    // The time spent in this entry is not charged to the outer one: a nested call of 2000 ms moves
    // the outer deadline 2000 ms later.
    mRuntime.mDeadline = mOuterDeadline + (std::chrono::steady_clock::now() - mStart);
  }
}
