// A bounded fuzz run over script texts: random sources built from the object model's names
// and from pieces of syntax, and a list of hostile ones, run as report events and as the
// scripts of controls during generation. Whatever they do, the engine must neither crash
// nor hang, and an ordinary script must still run after them.
#include <gtest/gtest.h>

#include <random>

#include "platform/shared/Exceptions.h"

#include "tests/engine/GenerationSupport.h"
#include "tests/script/ScriptSupport.h"

namespace {

using zrtest::Evaluate;
using zrtest::ReportPtr;

const std::vector<std::wstring> kHostile = {
    L"while (true) {}",
    L"for (;;) { try { for (;;) {} } catch (e) {} }",
    L"function f() { return f() + 1; } f()",
    L"'ab'.repeat(1 << 29)",
    L"const a = []; for (;;) a.push(new Array(100000).fill(a.length))",
    L"JSON.parse('['.repeat(100000))",
    L"new Function('return ' + '('.repeat(100000))()",
    L"report.printToDisk('/tmp/zr_fuzz_should_not_exist.pdf', kToPDF)",
    L"report.printToDisk('x', 3, -1, -1); report.printToLocalPrinter('p', {}, 1e99)",
    L"report.cursor.position = -1; report.cursor.columnValue(-5); report.cursor.readColumnData(99, 99)",
    L"report.controls.Item.instance.value = { toString() { throw new Error('no text') } }",
    L"report.sortFields = new Proxy([], { get() { throw 1; } })",
    L"report.sortFields = [[Symbol(), 1], [{ toString() { return 'x' } }, 0]]",
    L"report.paperSize = { get 0() { throw 1; } }",
    L"report.newPage(); report.newPage(); report.page.newColumn()",
    L"Object.defineProperty(globalThis, 'report', { value: 1 })",
    L"Proxy = function () { throw 1 }; report.controls",
    L"Object.prototype.__defineGetter__('get', () => { throw 1 }); report.controls.Item.label",
    L"delete Object.prototype.__defineGetter__; Object.freeze(Object.prototype); report.controls",
    L"$E(\"1); --\"); $E(''); $F(); $P({})",
    L"report.datasource; report.parentReport",
    L"report.watermark.color = 'zz'; report.watermark.rotate = Symbol()",
    L"report.log('%s%n%x', '%s'); report.logError('\\ud800')",
    L"let x = report.controls; for (const k in x) x[k].left = NaN, x[k][k] = x",
    L"Promise.reject(1); async function f() { await null; report.logError('later') } f()",
    L"throw { toString() { throw 2 } }",
    L"throw Symbol('s')",
    L"new Uint8Array(report.cursor.readColumnData(0, 2147483647))",
    L"String.prototype.toString = null; report.controls.Item.label = 'x'",
};

// Names of the object model and pieces of syntax, put together at random.
const std::vector<std::wstring> kPieces = {
    L"report", L".", L"controls", L"Item", L"instance", L"value", L"print", L"font", L"x", L"cursor", L"columnValue",
    L"(", L")", L"[", L"]", L"{", L"}", L"'a'", L"0", L"-1", L"1e308", L"NaN", L"=", L";", L",", L"+", L"*", L"/",
    L"$F", L"$E", L"$P", L"'item'", L"'amount'", L"sortFields", L"watermark", L"page", L"column", L"newColumn",
    L"paperSize", L"previewZoom", L"parameterValue", L"setParameterValue", L"readColumnData", L"position", L"this",
    L"let", L"const", L"var", L"function", L"=>", L"return", L"throw", L"new", L"Proxy", L"Symbol()", L"null",
    L"undefined", L"while", L"if", L"true", L"\\", L"`", L"\"", L"/*", L"*/", L"//", L"\n", L"\u00e9", L"\U0001F600",
};

std::wstring RandomScript(std::mt19937& random) {
  std::uniform_int_distribution<size_t> length(1, 24);
  std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
  std::wstring text;
  for (size_t n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

zrtest::DefinitionBuilder FuzzDefinition(const std::wstring& script) {
  zrtest::DefinitionBuilder definition = zrtest::SalesDefinition();
  definition.Control(L"C02_Body", L"reportbody", {{L"name", L"Body"}, {L"position", L"0;0"}, {L"size", L"840;10"}})
      .Control(L"C03_Item", L"expression",
               {{L"name", L"Item"}, {L"label", L"{JS}" + script}, {L"position", L"20;12"}, {L"size", L"100;20"},
                {L"print_if", L"{JS}" + script}, {L"pre_place", zrtest::EventScript(script)}});
  definition.Value(L"/Controls/C01_Sales/Properties/pre_build", zrtest::EventScript(script));
  return definition;
}

TEST(ScriptFuzz, RandomAndHostileSourcesNeverCrashTheEngine) {
  zrtest::ScriptTimeLimit limit(20);
  // Texts that fill memory reach a small cap quickly (also under the sanitizers).
  SetScriptMemoryLimit(16u << 20);
  SetScriptOutputFolder(L"");
  zrtest::SalesDatabase sales;
  std::mt19937 random(20261228);
  std::vector<std::wstring> scripts = kHostile;
  for (int n = 0; n < 150; ++n) scripts.push_back(RandomScript(random));

  ReportPtr shared = zrtest::SalesReport(sales, FuzzDefinition(L"1"));
  for (const std::wstring& script : scripts) {
    SCOPED_TRACE(LT::ToUtf8String(script));
    Evaluate(shared, script);
  }
  EXPECT_EQ(Evaluate(shared, L"typeof report.name + (6 * 7)").value, L"string42") << "the shared context still works";

  // Each hostile text, and a few random ones, as every kind of control and event script of
  // a report that generates its pages.
  for (size_t i = 0; i < kHostile.size() + 20; ++i) {
    const std::wstring& script = scripts[i < kHostile.size() ? i : kHostile.size() + i];
    SCOPED_TRACE(LT::ToUtf8String(script));
    ReportPtr report = zrtest::SalesReport(sales, FuzzDefinition(script));
    try {
      report->get_PageCount();
    } catch (const fbl::xException&) {
      // A page limit or another report error reaches the host as an error, which is fine.
    }
    report->TakeLogs();
  }
  SetScriptMemoryLimit(ZScriptLimits().memoryLimit);
  EXPECT_FALSE(std::filesystem::exists("/tmp/zr_fuzz_should_not_exist.pdf"));
}

}  // namespace
