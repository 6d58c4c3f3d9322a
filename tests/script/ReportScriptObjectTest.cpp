/*
 * Checks the report object that scripts see: its properties, logs, parameters, sorting, watermark
 * and printing to files. The fixture gives every test a report over the sales data, and scripts
 * are evaluated against it, with the engine's own state read beside them to confirm what was
 * stored. Errors are caught inside the script and come back as its value, so a refusal is compared
 * like any other result. The printing tests depend on the script output folder, which is set
 * outside the report and has to be emptied again before a test ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "include/zreport/PrintTargets.h"
#include "platform/shared/DiskLocation.h"
#include "support/ExternalTools.h"
#include "support/LocaleGuard.h"
#include "support/TempDir.h"
#include "tests/script/ScriptSupport.h"

namespace {

using zrtest::Engine;
using zrtest::Evaluate;
using zrtest::ReportPtr;

class ReportScriptObject : public ::testing::Test {
 protected:
  void SetUp() override {
    report = zrtest::SalesReport(sales, zrtest::SalesDefinition());
    // Messages from building the report are dropped here, so the log checks see what the scripts
    // wrote.
    report->TakeLogs();
  }
  std::wstring Value(const std::wstring& text) { return Evaluate(report, text).value; }

  zrtest::SalesDatabase sales;
  // Declared after the database, so it is destroyed before it.
  ReportPtr report;
};

// The 42 members are accessors and methods, none enumerable; the side objects are data.
TEST_F(ReportScriptObject, ShowsOnlyItsSideObjectsAsKeys) {
  EXPECT_EQ(Value(L"Object.keys(report).join()"), L"watermark,page,column") << "no data source of its own";
  // The 42 members plus watermark, page and column.
  EXPECT_EQ(Value(L"Object.getOwnPropertyNames(report).length"), L"45");
  EXPECT_EQ(Value(L"Object.getPrototypeOf(report) === Object.prototype"), L"true");
  EXPECT_EQ(Value(L"report.name"), L"Sales");
  // Outside strict mode, writing a property without a setter is silently ignored, and the page
  // count stays 1. The strict function below gets the TypeError instead.
  EXPECT_EQ(Value(L"report.pageCount = 99; report.pageCount"), L"1");
  EXPECT_EQ(Value(L"(function() { 'use strict'; try { report.pageCount = 5; } catch (e) { return e instanceof TypeError; } })()"),
            L"true");
  EXPECT_EQ(Value(L"typeof report.printToDisk + report.printToDisk.length"), L"function0");
}

TEST_F(ReportScriptObject, MembersOnAnotherObjectFindNoReport) {
  // The receivers are a plain object, a cursor, an object that inherits from the report, and null.
  // Inheriting from a report does not make an object one.
  const wchar_t* const calls[] = {
      L"Object.getOwnPropertyDescriptor(report, 'name').get.call({})",
      L"report.parameterValue.call(report.cursor, 'x')",
      L"Object.getOwnPropertyDescriptor(report.watermark, 'text').get.call(Object.create(report))",
      L"report.newPage.call(null)",
  };
  for (const wchar_t* call : calls) {
    // A call that goes through returns the text no error, so it shows up as a clear mismatch and
    // not as an empty value.
    EXPECT_EQ(Value(std::wstring(L"try { ") + call + L"; 'no error' } catch (e) { e.name + ': ' + e.message }"),
              L"TypeError: None source report.")
        << call;
  }
  // Here the receiver is right, and the error is about the report having no parent.
  EXPECT_EQ(Value(L"try { report.parentReport } catch (e) { e.message }"), L"None parent report.");
}

TEST_F(ReportScriptObject, PageSetUpThroughAccessors) {
  EXPECT_EQ(Value(L"report.paperSize = [200, 100]; report.paperSize.join()"), L"200,100");
  EXPECT_EQ(Value(L"report.paperSize !== report.paperSize"), L"true") << "a new array every read";
  // A plain number gives 0 by 0, no paper at all: refused and said.
  const zrtest::Evaluated flat = Evaluate(report, L"report.paperSize = 5; report.paperSize.join()");
  EXPECT_EQ(flat.value, L"200,100");
  EXPECT_NE(flat.log.find(L"Invalid paper size - 0 x 0 mm"), std::wstring::npos) << flat.log;
  EXPECT_EQ(Value(L"report.leftMargin = 12; report.leftMargin"), L"12");
  EXPECT_EQ(Value(L"report.printZoom = 150; report.printZoom"), L"150");
  EXPECT_EQ(Value(L"report.paperOrientationLandscape = 1; report.paperOrientationLandscape"), L"true");
  EXPECT_EQ(Value(L"report.designPaperFormat"), L"A4");
  EXPECT_EQ(Value(L"report.columnCount + ',' + report.columnNumber"), L"1,1");

  // The refused 0 throws and must leave the zoom at 50, which the catch block reads back.
  const zrtest::Evaluated zoom = Evaluate(report, L"report.previewZoom = 50; try { report.previewZoom = 0; } catch (e) { e.name + '/' + report.previewZoom }");
  EXPECT_EQ(zoom.value, L"TypeError/50") << zoom.log;
  // Whatever the conversion throws, here the number 1, is replaced by the setter's own message.
  EXPECT_EQ(Value(L"try { report.topMargin = { valueOf() { throw 1; } }; } catch (e) { e.message }"),
            L"Expected integer value.");
  EXPECT_EQ(Value(L"try { report.previewWidth = Symbol(); } catch (e) { e.message }"), L"Expected width.");
}

TEST_F(ReportScriptObject, LogsAtTheirLevels) {
  // Errors are marked with an exclamation mark, warnings with a question mark and plain messages
  // with nothing. The page number follows in all three.
  EXPECT_EQ(Evaluate(report, L"report.log('a', 1); report.logWarning('w'); report.logError('e')").log, L"!Page 1: e\n")
      << "logging off: errors only";
  report->put_LogEnabled(true);
  // Every argument becomes a line of its own, and the symbol, which has no text form, adds none.
  EXPECT_EQ(Evaluate(report, L"report.log('a', 1, Symbol()); report.logWarning('w')").log, L"Page 1: a\nPage 1: 1\n?Page 1: w\n");
  // The prefix "!Page 1: " is 9 characters long, so the message begins at index 9.
  EXPECT_EQ(Value(L"report.logError('kept'); report.takeLogs()").find(L"kept"), 9u);
}

TEST_F(ReportScriptObject, ParameterValuesByKind) {
  ZQueryState& query = Engine(report).query;
  // The first member is the kind and decides the type the script receives: 0 gives a boolean, 4 an
  // integer, 5 a floating number and 6 a text. An integer may have leading spaces and trailing
  // letters, so " 12abc" is 12. Text with no digits, or a number too large such as 99999999999,
  // throws a TypeError.
  query.parameters[L"b1"] = {0, L"1"};
  query.parameters[L"b2"] = {0, L"yes"};
  query.parameters[L"i"] = {4, L" 12abc"};
  query.parameters[L"ibad"] = {4, L"abc"};
  query.parameters[L"ibig"] = {4, L"99999999999"};
  query.parameters[L"d"] = {5, L"2.50"};
  query.parameters[L"d3"] = {5, L"3.0"};
  query.parameters[L"t"] = {6, L"text"};
  struct Case {
    const wchar_t* script;
    const wchar_t* value;
  };
  const Case cases[] = {
      {L"report.parameterValue('b1')", L"true"},
      {L"report.parameterValue('b2')", L"false"},
      {L"report.parameterValue('i') === 12", L"true"},
      {L"try { report.parameterValue('ibad') } catch (e) { e.name }", L"TypeError"},
      {L"try { report.parameterValue('ibig') } catch (e) { e.name }", L"TypeError"},
      {L"report.parameterValue('d') === 2.5", L"true"},
      {L"report.parameterValue('d3') === 3", L"true"},
      {L"$P('t')", L"text"},
      {L"typeof report.parameterValue('missing')", L"undefined"},
      {L"try { report.parameterValue() } catch (e) { e.message }", L"Expected parameter name."},
      {L"try { report.setParameterValue('x') } catch (e) { e.message }", L"Expected parameter name and value."},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.script), c.value) << c.script;
  // A reader that followed this locale would stop at the point in 2.50 and return 2.
  ZR_WITH_LOCALE(german, zrtest::kCommaLocale);
  EXPECT_EQ(Value(L"report.parameterValue('d')"), L"2.5") << "read the same in a comma locale";
}

TEST_F(ReportScriptObject, SetParameterValueTakesTheKindFromTheValue) {
  ZQueryState& query = Engine(report).query;
  query.parameters[L"declaredText"] = {6, L""};
  struct Case {
    const wchar_t* value;
    const wchar_t* name;
    uint32_t kind;
    const wchar_t* text;
  };
  // The cases run in order, and p keeps its kind between them. Whole numbers become kind 4, even
  // 1e20 with all its digits written out; fractions, NaN and infinities become 5 and booleans 0.
  // Once 'abc' has made p a text, the following 2 is stored as text and no longer changes the
  // kind.
  const Case cases[] = {
      {L"2", L"p", 4, L"2"},
      {L"-7", L"p", 4, L"-7"},
      {L"2.5", L"p", 5, L"2.500000"},
      {L"true", L"p", 0, L"true"},
      {L"1e20", L"p", 4, L"100000000000000000000"},
      {L"NaN", L"p", 5, L"nan"},
      {L"-Infinity", L"p", 5, L"-inf"},
      {L"'abc'", L"p", 6, L"abc"},
      {L"2", L"p", 6, L"2"},  // a text parameter now: the value stays text
      {L"2", L"declaredText", 6, L"2"},
  };
  // Set for the whole loop, so 2.5 has to be written as 2.500000 with a point and not a comma.
  ZR_WITH_LOCALE(german, zrtest::kCommaLocale);
  for (const Case& c : cases) {
    // The value is pasted in as script source, which is why the text case brings its own quotes.
    const zrtest::Evaluated run =
        Evaluate(report, std::wstring(L"report.setParameterValue('") + c.name + L"', " + c.value + L")");
    EXPECT_EQ(run.value, L"undefined") << run.log;
    EXPECT_EQ(query.parameters[c.name].kind, c.kind) << c.value;
    EXPECT_EQ(query.parameters[c.name].value, c.text) << c.value;
  }
}

TEST_F(ReportScriptObject, SortFieldsAreQuotedAndReadBack) {
  ZQueryState& query = Engine(report).query;
  // An element is a name, sorted ascending, or a pair with a flag. Reading back always gives
  // pairs, and the flag 1 returns as true.
  EXPECT_EQ(Value(L"report.sortFields = ['a', ['b', false], ['x\"y', 1]]; JSON.stringify(report.sortFields)"),
            L"[[\"a\",true],[\"b\",false],[\"x\\\"y\",true]]");
  EXPECT_EQ(query.orderBy, L"\"a\",\"b\" DESC,\"x\"\"y\"") << "a quote inside a name is doubled";
  // The new order has to mark the query as changed along with the text.
  EXPECT_TRUE(query.dirty);
  EXPECT_EQ(Value(L"try { report.sortFields = 'a'; } catch (e) { e.message }"), L"Expected array with fields.");
  // The first element is valid and the second is not, so the array must be checked to its end
  // before anything is stored.
  EXPECT_EQ(Value(L"try { report.sortFields = ['c', 1]; } catch (e) { e.message }"),
            L"Expected array with names or pairs [name, isAscending]");
  EXPECT_EQ(query.orderBy, L"\"a\",\"b\" DESC,\"x\"\"y\"") << "a bad element keeps the old order";
}

TEST_F(ReportScriptObject, WatermarkPageAndColumn) {
  // Six digits are read back as eight, with 00 added at the end.
  EXPECT_EQ(Value(L"report.watermark.color = '00FF00'; report.watermark.color"), L"00FF0000");
  EXPECT_TRUE(Engine(report).watermark.color.IsSet());
  // The fraction is cut off, not rounded: 2.7 becomes 2.
  EXPECT_EQ(Value(L"report.watermark.opacity = 2.7; report.watermark.opacity"), L"2");
  EXPECT_EQ(Value(L"report.watermark.text = 'Draft'; report.watermark.enabled = true; report.watermark.text"), L"Draft");
  EXPECT_TRUE(Engine(report).watermark.enabled);
  EXPECT_EQ(Engine(report).watermark.text, L"Draft");

  // This has to run before pageCount is read, because that generates the report and there would be
  // a page. With no page, newColumn has nothing to act on and returns false.
  EXPECT_EQ(Value(L"[report.page.empty, report.column.empty, report.column.index, report.page.newColumn()].join()"),
            L"true,true,1,false")
      << "no page yet";
  EXPECT_EQ(Value(L"report.pageCount + ':' + (report.page.index === report.pageNumber)"), L"1:true");
  EXPECT_EQ(Value(L"JSON.stringify(report.localPrinters) + JSON.stringify(report.serverPrinters)"), L"[][]");
}

TEST_F(ReportScriptObject, GenerationValuesInTheFixedEnvironment) {
  // The fixed environment puts the generation on 1 January 2000, so the date values can be
  // compared exactly.
  report->UseFixedEnvironment();
  EXPECT_EQ(Value(L"report.generationYear"), L"2000");
  EXPECT_EQ(Value(L"[report.generationMonth, report.generationDay].join()"), L"1,1");
  EXPECT_EQ(Value(L"report.generationDateTime.startsWith('2000-01-01')"), L"true") << Value(L"report.generationDateTime");
  const std::wstring month = Value(L"report.generationMonthName");
  EXPECT_FALSE(month.empty());
  EXPECT_EQ(Value(L"typeof report.generationDate + typeof report.generationWeekDay"), L"stringstring");
}

TEST_F(ReportScriptObject, PrintToDiskOnlyWhereTheHostAllows) {
  zrtest::TempDir dir;
  const std::wstring target = dir.file("out.pdf").wstring();
  // The script returns either the result of the call or the message of the error, so the same text
  // serves for the refused and the allowed attempt.
  const std::wstring call = L"try { report.printToDisk('" + target + L"', kToPDF) } catch (e) { e.message }";
  // An empty folder means that scripts may not write at all. Comparing rfind from position 0 with
  // 0 tests how the message begins.
  SetScriptOutputFolder(L"");
  EXPECT_EQ(Value(call).rfind(L"Scripts may not write files", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(target));

  SetScriptOutputFolder(dir.path().wstring());
  // The argument checks can be reached now that a folder is set. The path climbing out through ..
  // is then refused by where it leads, although its text starts with the folder's name.
  EXPECT_EQ(Value(L"try { report.printToDisk('x') } catch (e) { e.message }"),
            L"Expected 2-4 arguments: path, type [, start, end]");
  EXPECT_EQ(Value(L"try { report.printToDisk('', kToPDF) } catch (e) { e.message }"), L"Expected path as the first argument");
  EXPECT_EQ(Value(L"try { report.printToDisk('" + dir.path().wstring() + L"/../escaped.pdf', kToPDF) } catch (e) { e.message }")
                .rfind(L"Scripts may write files only inside", 0),
            0u);
  // The same call as the one refused above, now that its target lies inside the folder.
  EXPECT_EQ(Value(call), L"true");
  // A relative name is one inside the folder, whatever the working folder; it cannot climb
  // out of it, nor through a link that leads elsewhere.
  zrtest::TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), dir.file("link"));
  // A link to a file not made yet leads out as well: writing through it would make that file.
  std::filesystem::create_symlink(elsewhere.file("made.pdf"), dir.file("dangling.pdf"));
  const auto print = [&](const std::wstring& path) {
    return Value(L"try { report.printToDisk('" + path + L"', kToPDF) } catch (e) { e.message }");
  };
  EXPECT_EQ(print(L"relative.pdf"), L"true");
  for (const wchar_t* outside : {L"../escaped.pdf", L"link/escaped.pdf", L"dangling.pdf"}) {
    EXPECT_EQ(print(outside).rfind(L"Scripts may write files only inside", 0), 0u) << outside;
  }
  // The setting does not belong to the report, so it would stay in force for the tests that
  // follow.
  SetScriptOutputFolder(L"");
  // Refusals are checked on disk as well as by message: nothing came through the linked folder or
  // the dangling link, and nothing was made beside the folder.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escaped.pdf"));
  // The absolute and the relative name must both have produced a real PDF, which starts with these
  // four characters.
  for (const std::filesystem::path& file : {std::filesystem::path(target), dir.file("relative.pdf")}) {
    std::ifstream written(file, std::ios::binary);
    std::string head(4, '\0');
    written.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << file;
  }
  EXPECT_EQ(Value(L"try { report.printToServerPrinter('') } catch (e) { e.message }"), L"Expected path as the first argument");
}

// The check of the path comes before the report is drawn and written, so a link put in the
// folder meanwhile must not be followed either. A thread keeps swapping the file's name and a
// folder on its path for links out of the folder while the script writes through them.
TEST_F(ReportScriptObject, PrintToDiskFollowsNoLinkMadeAfterItsCheck) {
  zrtest::TempDir dir, elsewhere;
  std::filesystem::create_directory(dir.file("sub"));
  SetScriptOutputFolder(dir.path().wstring());
  // Read by the thread while the test writes it, hence atomic.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string name = dir.file("race.pdf").string(), sub = dir.file("sub").string();
    const std::string away = dir.file("sub.away").string();
    const std::string made = elsewhere.file("made.pdf").string(), out = elsewhere.path().string();
    while (!stop) {
      ::symlink(made.c_str(), name.c_str());
      // The link takes the place of the folder only if the folder was really moved away. The way
      // back mirrors this: unlink does not remove a real directory, so the folder returns only
      // after its link is gone. Results of the calls on the file name are ignored, as the script
      // may have created that file meanwhile.
      if (::rename(sub.c_str(), away.c_str()) == 0) ::symlink(out.c_str(), sub.c_str());
      // Gives the printing thread a chance to run while the links are in place; the second yield
      // does so while the real names are back.
      std::this_thread::yield();
      ::unlink(name.c_str());
      if (::unlink(sub.c_str()) == 0) ::rename(away.c_str(), sub.c_str());
      std::this_thread::yield();
    }
  });
  int written = 0;
  for (int i = 0; i < 40; ++i) {
    for (const wchar_t* path : {L"race.pdf", L"sub/race.pdf"}) {
      // Attempts that meet a link may fail, so successes are counted and not demanded.
      written += Value(L"try { report.printToDisk('" + std::wstring(path) + L"', kToPDF) } catch (e) { e.message }") == L"true";
    }
  }
  stop = true;
  // The thread uses locals by reference and still moves names about, so it must end before the
  // folders are examined. Leaving the test without the join would end the process, so nothing
  // before it may return early.
  swapper.join();
  SetScriptOutputFolder(L"");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  // If no print had succeeded, the empty folder above would prove nothing.
  EXPECT_GT(written, 0);
}

// Ordinary writes are whole files under their names, replacing what was there with its
// permissions and leaving no temporary file; a folder that is not there gets nothing.
TEST_F(ReportScriptObject, PrintToDiskReplacesAFileWhole) {
  ZR_REQUIRE_TOOLS("qpdf");
  zrtest::TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  {
    // The stream closes at the end of this block, so the text is on disk before the file is linked
    // and replaced.
    std::ofstream old(dir.file("sub/out.pdf"));
    old << "old text that is longer than nothing";
  }
  // Set explicitly so that a new file with default permissions could be told from one that took
  // them over.
  std::filesystem::permissions(dir.file("sub/out.pdf"), std::filesystem::perms(0640));
  // A second name of the same file keeps its text: the new file is a new one.
  std::filesystem::create_hard_link(dir.file("sub/out.pdf"), dir.file("other.pdf"));
  SetScriptOutputFolder(dir.path().wstring());
  EXPECT_EQ(Value(L"report.printToDisk('sub/out.pdf', kToPDF)"), L"true");
  const zrtest::Evaluated missing = Evaluate(report, L"report.printToDisk('missing/out.pdf', kToPDF)");
  SetScriptOutputFolder(L"");
  // A file that cannot be opened is no script error: the call still returns true, and the failure
  // appears in the log alone.
  EXPECT_EQ(missing.value, L"true");
  EXPECT_NE(missing.log.find(L"Unable to open the file \"" + dir.file("missing/out.pdf").wstring() + L"\""),
            std::wstring::npos);
  EXPECT_EQ(zrtest::RunCommand("qpdf --check " + zrtest::ShellQuote(dir.file("sub/out.pdf").string()) + " >/dev/null"), 0);
  EXPECT_EQ(std::filesystem::status(dir.file("sub/out.pdf")).permissions(), std::filesystem::perms(0640));
  std::ifstream other(dir.file("other.pdf"));
  // The old text under the second name shows that the print did not write into the existing file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "old text that is longer than nothing");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    names.push_back(entry.path().lexically_relative(dir.path()).string());
  }
  // A directory iterator gives no fixed order, so the names are sorted before the comparison. The
  // exact list also rules out a leftover temporary file and a newly made missing folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.pdf", "sub", "sub/out.pdf"}));
}

// A print event that prints again would recurse without end: the script's own print runs
// its events, whose print is refused.
TEST_F(ReportScriptObject, PrintEventsCannotPrintInTheirOwnPrint) {
  zrtest::TempDir dir;
  SetScriptOutputFolder(dir.path().wstring());
  const std::wstring copy = dir.file("copy.pdf").wstring();
  // The chain is main.pdf, printed by the host, whose event prints copy.pdf, whose own event tries
  // to print once more and is refused.
  Engine(report).settings.events[kEventPostPrint] = {4, fbl::String(L"report.printToDisk('" + copy + L"', kToPDF)")};
  report->PrintToDisk(fbl::CreateDiskLocation(fbl::String(dir.file("main.pdf").wstring())), fbl::zsql::kToPDF, 1, 0);
  SetScriptOutputFolder(L"");
  // The copy must exist, since printing from an event is allowed when the host started the outer
  // print.
  EXPECT_TRUE(std::filesystem::exists(copy));
  const std::wstring log = zrtest::WithoutHeadings(report->TakeLogs().wstr());
  EXPECT_NE(log.find(L"A report script cannot print while a print it started runs"), std::wstring::npos) << log;
}

}  // namespace
