/*
 * Runs script texts inside a report and checks both the value that comes back and the log lines
 * left behind. Most tests go through Evaluate, which runs one text and then takes the report's
 * log, so each result carries only what was logged since the previous take. Several texts usually
 * share one report, which also shows that a failed script leaves its context usable for the next.
 * Two tests go lower, one compiling a text to run it repeatedly and one converting database values
 * directly, and these release their script values themselves.
 */
#include <pthread.h>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "platform/shared/DateValue.h"
#include "script/ReportScripts.h"
#include "script/ScriptRuntime.h"
#include "script/ScriptValues.h"
#include "support/LocaleGuard.h"
#include "tests/script/ScriptSupport.h"

namespace {

using zrtest::Engine;
using zrtest::Evaluate;
using zrtest::ReportPtr;

// The database is a fixture member and reports are locals of the test bodies, so a report is gone
// before the database it was built on.
class ScriptContext : public ::testing::Test {
 protected:
  // Takes the log once after building the report, so that the first Evaluate of a test sees only
  // its own lines.
  ReportPtr NewReport() {
    ReportPtr report = zrtest::SalesReport(sales, zrtest::SalesDefinition());
    report->TakeLogs();
    return report;
  }
  zrtest::SalesDatabase sales;
};

TEST_F(ScriptContext, EvaluatesTextsAndLogsWhatThrows) {
  struct Case {
    const wchar_t* script;
    const wchar_t* value;
    const wchar_t* logStart;  // null: nothing logged
  };
  // A thrown plain value is logged after "Throw: ", an Error under its own name. The percent signs
  // must come through unchanged, which fails if a message is ever used as a format string.
  const Case cases[] = {
      {L"1+1", L"2", nullptr},
      {L"", L"undefined", nullptr},
      {L"'a' + 'b'", L"ab", nullptr},
      {L"throw 'x'", L"", L"!Page 1: Throw: x\n"},
      {L"throw new Error('x')", L"", L"!Page 1: Error: x"},
      {L"throw new Error('100%s %n %x')", L"", L"!Page 1: Error: 100%s %n %x"},
      {L"1 +", L"", L"!Page 1: SyntaxError"},
      {L"undefinedName", L"", L"!Page 1: ReferenceError"},
  };
  ReportPtr report = NewReport();
  for (const Case& c : cases) {
    const zrtest::Evaluated result = Evaluate(report, c.script);
    EXPECT_EQ(result.value, c.value) << c.script;
    if (!c.logStart) {
      EXPECT_EQ(result.log, L"") << c.script;
    } else {
      // With position 0, rfind can match only at the very start, so this is a prefix test;
      // whatever follows, such as a stack, is free to vary.
      EXPECT_EQ(result.log.rfind(c.logStart, 0), 0u) << c.script << " logged " << result.log;
    }
  }
  const zrtest::Evaluated error = Evaluate(report, L"function f() { throw new Error('deep'); }\nf()");
  EXPECT_NE(error.log.find(L"zreport"), std::wstring::npos) << "the stack names the script: " << error.log;
  EXPECT_EQ(error.log.find(L"Throw: "), std::wstring::npos) << error.log;
}

// A compiled text runs once per record: top-level declarations are the run's own, and the
// global `report` cannot be shadowed for the scripts after.
TEST_F(ScriptContext, RunsACompiledTextAgainWithItsOwnDeclarations) {
  ReportPtr report = NewReport();
  I_ControlScript& scripts = *Engine(report).get_ScriptContext();
  // The let, const and class would clash on a second run if they stayed global, while the var must
  // survive. The sum is therefore 1 + 2 + 1 = 4 at first, then 5 and 6 as runs grows.
  ZScriptValue compiled = scripts.CompileScript(L"Item", L"let x = 1; const y = 2; class K {}\nvar runs = (typeof runs == 'number' ? runs : 0) + 1; x + y + runs");
  // The log is taken here only if the assertion fails, so on success any compile message is still
  // there for the log check after the runs.
  ASSERT_TRUE(compiled.IsRunnable()) << report->TakeLogs().wstr();
  for (const wchar_t* expected : {L"4", L"5", L"6"}) {
    ZScriptValue result = scripts.RunScriptFunction(compiled, nullptr);
    EXPECT_EQ(scripts.ToText(result), expected);
    scripts.ReleaseValue(result);
  }
  // Released only after the last run, since each pass of the loop runs this same compiled value.
  scripts.ReleaseValue(compiled);
  EXPECT_EQ(zrtest::WithoutHeadings(report->TakeLogs().wstr()), L"");

  EXPECT_EQ(Evaluate(report, L"let report = 1; report").value, L"1");
  EXPECT_EQ(Evaluate(report, L"var report = 2; typeof report").value, L"object");
  // Tries assignment, deletion and redefinition in turn. Only defineProperty sits in a try,
  // because it throws when refused, whereas the other two fail silently outside strict mode.
  EXPECT_EQ(Evaluate(report, L"report = 3; delete globalThis.report; "
                             L"try { Object.defineProperty(globalThis, 'report', { value: 4 }) } catch (e) {} typeof report")
                .value,
            L"object");
  EXPECT_EQ(Evaluate(report, L"typeof report.name").value, L"string");
}

// A syntax error names the user's own line and token, not the braces the text runs in.
TEST_F(ScriptContext, ASyntaxErrorNamesTheUsersOwnLine) {
  ReportPtr report = NewReport();
  const zrtest::Evaluated open = Evaluate(report, L"(");
  EXPECT_EQ(open.log.find(L"'}'"), std::wstring::npos) << open.log;
  EXPECT_NE(open.log.find(L"zreport:1"), std::wstring::npos) << open.log;
  const zrtest::Evaluated second = Evaluate(report, L"let a = 1;\nlet b = a +* 2;");
  EXPECT_NE(second.log.find(L"zreport:2"), std::wstring::npos) << second.log;
  EXPECT_NE(second.log.find(L"SyntaxError"), std::wstring::npos) << second.log;
}

TEST_F(ScriptContext, StopsAScriptAtItsDeadlineAndGoesOn) {
  // Must come before NewReport: the limit applies to runtimes made while the guard lives.
  zrtest::ScriptTimeLimit limit(100);
  ReportPtr report = NewReport();
  const zrtest::Evaluated stopped = Evaluate(report, L"while (true) {}");
  EXPECT_EQ(stopped.value, L"");
  EXPECT_EQ(stopped.log.rfind(L"!Page 1: Script stopped: it ran longer than 100 ms", 0), 0u) << stopped.log;
  const zrtest::Evaluated caught = Evaluate(report, L"try { for (;;) {} } catch (e) { 'caught' }");
  EXPECT_NE(caught.log.find(L"Script stopped"), std::wstring::npos) << "a script cannot catch its stop";
  EXPECT_EQ(Evaluate(report, L"2*3").value, L"6") << "the next call has a deadline of its own";
}

TEST_F(ScriptContext, NoDeadlineWhenTheLimitIsOff) {
  // Zero switches the deadline off, so the 150 ms busy loop below has to finish normally.
  zrtest::ScriptTimeLimit limit(0);
  ReportPtr report = NewReport();
  const zrtest::Evaluated result = Evaluate(report, L"const end = Date.now() + 150; while (Date.now() < end) {} 'done'");
  EXPECT_EQ(result.value, L"done");
  EXPECT_EQ(result.log, L"");
}

TEST_F(ScriptContext, MemoryAndRecursionEndInErrors) {
  ReportPtr report = NewReport();
  // Two characters repeated 268,435,456 times make 536,870,912, at least 512 MiB of text.
  const zrtest::Evaluated memory = Evaluate(report, L"'xy'.repeat(1 << 28).length");
  EXPECT_EQ(memory.value, L"");
  EXPECT_NE(memory.log.find(L"out of memory"), std::wstring::npos) << memory.log;
  // The addition after the call keeps each frame in use, so the recursion cannot be turned into a
  // loop.
  const zrtest::Evaluated deep = Evaluate(report, L"function f(n) { return f(n + 1) + 1; } f(0)");
  EXPECT_EQ(deep.value, L"");
  EXPECT_NE(deep.log.find(L"stack overflow"), std::wstring::npos) << deep.log;
  EXPECT_EQ(Evaluate(report, L"[1,2,3].length").value, L"3");
}

// A report driven from a thread with a small stack: the recursion limit counts from that
// thread's stack, so deep recursion is an error there too, not a crash.
TEST_F(ScriptContext, RecursionIsBoundedOnAThreadWithASmallStack) {
  ReportPtr report = NewReport();
  EXPECT_EQ(Evaluate(report, L"1").value, L"1") << "the runtime is made on this thread";
  // Carries the report in and both results out through the single void pointer a thread receives.
  // It lives on this test's stack, so the thread must be joined before the test returns.
  struct Run {
    ReportPtr* report;
    zrtest::Evaluated shallow, deep;
  } run{&report, {}, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // One mebibyte.
  pthread_attr_setstacksize(&attributes, 1u << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* data) -> void* {
                  auto* r = static_cast<Run*>(data);
                  // Twenty levels each add 1 to the final 0, giving 20: modest recursion must
                  // still work here, so a limit that refuses everything fails too.
                  r->shallow = Evaluate(*r->report, L"(function f(n) { return n ? f(n - 1) + 1 : 0; })(20)");
                  r->deep = Evaluate(*r->report, L"(function f(n) { return f(n + 1); })(0)");
                  return nullptr;
                },
                &run),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(run.shallow.value, L"20") << run.shallow.log;
  EXPECT_NE(run.deep.log.find(L"stack overflow"), std::wstring::npos) << run.deep.log;
}

TEST_F(ScriptContext, NumbersIgnoreTheProcessLocale) {
  ReportPtr report = NewReport();
  // Parsing that followed this locale would stop at the dot: '2.25' would read as 2 and double to
  // 4 instead of 4.5.
  ZR_WITH_LOCALE(german, zrtest::kCommaLocale);
  EXPECT_EQ(Evaluate(report, L"1.5 + 1").value, L"2.5");
  EXPECT_EQ(Evaluate(report, L"parseFloat('2.25') * 2").value, L"4.5");
  EXPECT_EQ(Evaluate(report, L"(1234.5).toFixed(2)").value, L"1234.50");
  EXPECT_EQ(Evaluate(report, L"Number('0.125')").value, L"0.125");
}

TEST_F(ScriptContext, PromiseReactionsNeverRun) {
  ReportPtr report = NewReport();
  EXPECT_EQ(Evaluate(report, L"Promise.resolve(1).then(() => report.logError('ran')); 'after'").value, L"after");
  // A second call gives a reaction left in the queue another chance to run, and its logError would
  // show in this log.
  EXPECT_EQ(Evaluate(report, L"'again'").log, L"");
}

TEST_F(ScriptContext, TextsCrossAsUnicode) {
  ReportPtr report = NewReport();
  // The doubled backslashes leave the escapes for the script engine to decode; its last two are a
  // surrogate pair that must arrive as one character, U+1F600.
  EXPECT_EQ(Evaluate(report, L"'Grüße ' + '\\u00e9\\u20ac\\ud83d\\ude00'").value, L"Grüße é€\U0001F600");
  EXPECT_EQ(Evaluate(report, L"'a\\ud800b'").value, L"a\uFFFDb") << "a lone surrogate half";
}

// Nested reports share their top report's context: a global set by one is seen by the other,
// and each sees its own `report`.
TEST_F(ScriptContext, ThisIsTheGlobalObjectInReportScripts) {
  ReportPtr report = NewReport();
  EXPECT_EQ(Evaluate(report, L"this === globalThis").value, L"true");
  EXPECT_EQ(Evaluate(report, L"var kept = 5; globalThis.kept").value, L"5");
  // typeof binds tighter than +, so the last item is "function" joined to the parameter count 1.
  EXPECT_EQ(Evaluate(report, L"kToPDF + ',' + kToSVG + ',' + kToPicture_BMP + ',' + typeof $F + $F.length").value,
            L"3,6,104,function1");
}

TEST_F(ScriptContext, DatabaseValuesBecomeScriptValuesByType) {
  ReportPtr report = NewReport();
  JSContext* context = Engine(report).Scripts().context();
  const auto value = [](auto* v, auto set) {
    fbl::smart_ptr<fbl::I_Value> held(v);
    set(*held);
    return held;
  };
  struct Case {
    fbl::smart_ptr<fbl::I_Value> value;
    const char* type;
    const wchar_t* text;
  };
  // 5000000000 does not fit in 32 bits, so it shows that wide integers are not cut. A date arrives
  // as text, and both a null field and a missing value become script null.
  const Case cases[] = {
      {value(new fbl::Value_long, [](fbl::I_Value& v) { v.put_Long(5); }), "number", L"5"},
      {value(new fbl::Value_llong, [](fbl::I_Value& v) { v.put_LLong(5000000000); }), "number", L"5000000000"},
      {value(new fbl::Value_boolean, [](fbl::I_Value& v) { v.put_Boolean(true); }), "boolean", L"true"},
      {value(new fbl::Value_double, [](fbl::I_Value& v) { v.put_Double(2.5); }), "number", L"2.5"},
      {value(new fbl::Value_string, [](fbl::I_Value& v) { v.put_String(L"Grüße"); }), "string", L"Grüße"},
      {value(new fbl::Value_date, [](fbl::I_Value& v) { v.put_String(L"2024-02-29"); }), "string", L"2024-02-29"},
      {value(new fbl::Value_long, [](fbl::I_Value& v) { v.put_IsNull(true); }), "object", L"null"},
      {nullptr, "object", L"null"},
  };
  // Lives to the end of the test and so spans the conversions below, which reach the runtime
  // directly and not through Evaluate.
  ZScriptEntry entry(*Engine(report).Scripts().runtime());
  for (const Case& c : cases) {
    JSValue script = ValueToScript(context, c.value.get());
    // Null is reported as "object", as typeof would name it.
    const char* type = JS_IsNumber(script) ? "number" : JS_IsBool(script) ? "boolean" : JS_IsString(script) ? "string"
                       : JS_IsNull(script)  ? "object"
                                            : "other";
    EXPECT_STREQ(type, c.type) << LT::ToUtf8String(c.text);
    // The "?" matches no expected text, so a failed conversion shows up as a mismatch.
    EXPECT_EQ(TextOf(context, script).value_or(L"?"), c.text);
    JS_FreeValue(context, script);
  }
}

}  // namespace
