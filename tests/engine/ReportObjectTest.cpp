/*
 * Checks the report object as a host sees it: its reference count and interfaces, what the
 * CreateZReport factories accept and throw, and where its query, parameters and log entries come
 * from. Reports are built from a query text, a cursor, a file or a project item, then examined
 * through the public interface or, with Engine, through the object behind it. Several tests follow
 * the link a top report sets in its data source, which has to be cleared when the report goes or
 * its construction fails.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LT/text/Utf8.h"
#include "engine/GenerationSupport.h"
#include "platform/shared/Exceptions.h"
#include "support/ItemProject.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"
#include "support/StubDataSource.h"
#include "support/TempDir.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;
using zrtest::Engine;
using zrtest::ReportPtr;

const std::wstring kEmptyTree = L"<properties/>";

// gtest builds a new fixture for each test, so a parent link left in source cannot reach the next
// test. Within a test, the cursors from Sales() share the one source.
class ReportObject : public ::testing::Test {
 protected:
  smart_ptr<I_DataSourceCursor> Sales() { return zrtest::Select(*source, L"SELECT * FROM sales"); }

  zrtest::SalesDatabase db;
  smart_ptr<I_DataSource> source = db.OpenSQLite();
};

TEST_F(ReportObject, CountingAndInterfaces) {
  // The callback captures nothing, so its flag has to be static. The initializer runs only once
  // per process; the assignment resets the flag when the test is repeated.
  static bool finalized = false;
  finalized = false;
  I_ZReportEx* raw = CreateZReport(nullptr, Sales(), std::wstring(kEmptyTree));
  EXPECT_EQ(raw->get_RefsCount(), 0u);
  EXPECT_EQ(raw->QueryInterface(kIID_ZReport), raw);
  auto* plugin = static_cast<fbl::I_ForeignPlugin*>(raw->QueryInterface(kIID_ForeignPlugin));
  ASSERT_NE(plugin, nullptr);
  // The two interfaces sit at different addresses in one object, so a pointer to one must not be
  // reinterpreted as the other. QueryInterface gives the right address and adds no reference: the
  // first AddRef below still returns 1.
  EXPECT_NE(static_cast<void*>(plugin), static_cast<void*>(raw));
  EXPECT_EQ(plugin->QueryInterface(kIID_ZReport), raw);
  EXPECT_EQ(raw->QueryInterface(kIID_DataSource), nullptr);

  plugin->put_Finalize([](fbl::I_ForeignPlugin*, void*) { finalized = true; });
  EXPECT_EQ(plugin->AddRef(), 1u) << "one count for both parts";
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_FALSE(finalized);
  // The count goes 1, 2, 1, 0 across both pointers, and only the step to 0 runs the callback.
  EXPECT_EQ(plugin->Release(), 0u);
  EXPECT_TRUE(finalized);
}

TEST_F(ReportObject, FactoryFailures) {
  zrtest::TempDir dir;
  const std::wstring missing = dir.file("missing.xml").wstring();
  fbl::smart_ptr<zrtest::ItemProject> project(new zrtest::ItemProject);
  project->SetItem(L"7", L"<properties><query value=\"\"/></properties>");
  struct Case {
    const char* what;
    // Some lambdas capture by reference, so missing, dir and project must live until the loop
    // below has run them.
    std::function<I_ZReportEx*()> make;
    uint32_t code;
    std::wstring text;
  } cases[] = {
      {"cursor factory without cursor", [] { return CreateZReport(nullptr, smart_ptr<I_DataSourceCursor>(), L"x"); },
       610304, L""},
      {"file factory without cursor",
       [&] { return CreateZReport(nullptr, smart_ptr<I_DataSourceCursor>(), fbl::CreateDiskLocation(missing)); },
       610304, L""},
      {"file factory without location",
       [&] { return CreateZReport(nullptr, Sales(), smart_ptr<fbl::I_Disk_Location>()); }, 611590, L""},
      {"file factory, missing file", [&] { return CreateZReport(nullptr, Sales(), fbl::CreateDiskLocation(missing)); },
       611590, missing},
      {"file factory, a folder", [&] { return CreateZReport(nullptr, Sales(), fbl::CreateDiskLocation(dir.path().c_str())); },
       611590, dir.path().wstring()},
      {"query item without query",
       [&] { return CreateZReport(project.get(), source, L"<properties><queryID value=\"7\"/></properties>"); }, 611603,
       L""},
      {"query item that is missing",
       [&] { return CreateZReport(project.get(), source, L"<properties><queryID value=\"8\"/></properties>"); }, 611603,
       L""},
      {"malformed definition", [&] { return CreateZReport(nullptr, Sales(), L"<properties><api value=\"4\">"); },
       611591, L"The report definition is malformed: "},
  };
  for (const Case& c : cases) {
    try {
      ReportPtr report(c.make());
      ADD_FAILURE() << c.what << ": no error";
    } catch (const fbl::xReportError& e) {
      EXPECT_EQ(e.get_ErrorCode(), c.code) << c.what;
      // Only the opening characters are compared: the malformed case pins its fixed words and
      // leaves the detail after them open.
      EXPECT_EQ(e.get_Text(0).wstr().substr(0, c.text.size()), c.text) << c.what;
    }
    // An object's own destructor does not run when its constructor throws, so a link set before
    // the throw has to be cleared on that path too.
    EXPECT_EQ(source->GetParentReport(), nullptr) << c.what << ": the data source must not keep a dead report";
  }
}

TEST_F(ReportObject, MalformedDefinitionNamesTheFaultAndItsPlace) {
  try {
    ReportPtr report(CreateZReport(nullptr, Sales(), L"<properties>\n  <api value=\"4\">\n</properties>"));
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    const std::wstring text = e.get_Text(0).wstr();
    EXPECT_NE(text.find(L"at line 3, column"), std::wstring::npos) << LT::ToUtf8String(text);
  }
}

TEST_F(ReportObject, QueryItemGivesTheQueryAndItsParameters) {
  fbl::smart_ptr<zrtest::ItemProject> project(new zrtest::ItemProject(true));
  // The params value is itself a definition, escaped to fit in an attribute: unescaped, it holds
  // one p element with Name r and Value West, which supplies $P(r).
  project->SetItem(L"7",
                  L"<properties><datasource value=\"other\"/>"
                  L"<query value=\"SELECT item FROM sales WHERE region = $P(r) ORDER BY item; -- last\"/>"
                  L"<params value=\"&lt;properties&gt;&lt;p&gt;&lt;Name value=&quot;r&quot;/&gt;"
                  L"&lt;Value value=&quot;West&quot;/&gt;&lt;/p&gt;&lt;/properties&gt;\"/></properties>");
  ReportPtr report(CreateZReport(project.get(), source, L"<properties><queryID value=\"7\"/></properties>"));
  EXPECT_TRUE(report->get_IsRAM());
  const ZQueryState& query = Engine(report).query;
  // The semicolon and the trailing comment are cut, but $P(r) stays in the stored text. Only the
  // cursor's query further down has ?1 in its place, so West is bound and not pasted into the SQL.
  EXPECT_EQ(query.mainQuery, L"SELECT item FROM sales WHERE region = $P(r) ORDER BY item");
  EXPECT_TRUE(query.dirty);
  smart_ptr<I_DataSourceCursor> cursor = Engine(report).get_Cursor();
  ASSERT_TRUE(cursor);
  EXPECT_EQ(zrtest::Column(*cursor, L"item"), (std::vector<std::wstring>{L"Dates", L"Limes", L"Plums"}));
  EXPECT_EQ(cursor->get_Query(), L"SELECT item FROM sales WHERE region = ?1 ORDER BY item");

  // Without "queryID" the project is not asked.
  fbl::smart_ptr<zrtest::ItemProject> unused(new zrtest::ItemProject);
  ReportPtr plain(CreateZReport(unused.get(), source, std::wstring(kEmptyTree)));
  EXPECT_EQ(unused->itemReads(), 0);
  EXPECT_FALSE(plain->get_IsRAM());
}

TEST_F(ReportObject, EmptyDefinitionGivesAUsableReport) {
  // Unlike a malformed definition, an empty one does not throw: the factory returns a report and
  // logs an error, worded by whether it was given a data source or a cursor.
  ReportPtr fromSource(CreateZReport(nullptr, source, L""));
  EXPECT_EQ(fromSource->TakeLogs().wstr(), L"!Page 1: Unable to construct report from empty data\n");
  ReportPtr fromCursor(CreateZReport(nullptr, Sales(), L""));
  EXPECT_EQ(fromCursor->TakeLogs().wstr(), L"!Page 1: Please put not NULL cursor to constructor\n");
  EXPECT_EQ(fromCursor->get_PageCount(), 0u);
}

TEST_F(ReportObject, DataSourceForgetsTheReportWhenItGoes) {
  {
    ReportPtr report(CreateZReport(nullptr, source, std::wstring(kEmptyTree)));
    EXPECT_EQ(source->GetParentReport(), static_cast<I_ReportLink*>(&Engine(report)));
    // The data source's failures land in the report's log, errors or not.
    EXPECT_THROW(zrtest::Select(*source, L"SELECT nothing FROM nowhere"), fbl::xException);
    const std::wstring log = report->TakeLogs().wstr();
    // 36 characters are the prefix "!Page 1: " (9) and the query (27); whatever follows is not
    // compared.
    EXPECT_EQ(log.substr(0, 36), L"!Page 1: SELECT nothing FROM nowhere");
  }
  EXPECT_EQ(source->GetParentReport(), nullptr);
  EXPECT_THROW(zrtest::Select(*source, L"SELECT nothing FROM nowhere"), fbl::xException);  // logs nowhere

  {
    // A report made from a cursor links itself to the data source behind that cursor.
    ReportPtr fromCursor = zrtest::MakeReport(Sales(), kEmptyTree);
    EXPECT_EQ(source->GetParentReport(), static_cast<I_ReportLink*>(&Engine(fromCursor)));
  }
  EXPECT_EQ(source->GetParentReport(), nullptr);
}

// Two reports over one data source: each one's failing query lands in its own log, also
// after the other report is gone (the source kept only the last report made).
TEST_F(ReportObject, ReportsSharingADataSourceEachHearTheirOwnFailures) {
  const std::wstring definition = zrtest::Fixture("grouped_sales.xml");
  ReportPtr failing(CreateZReport(nullptr, source, L"SELECT region, item, amount FROM nowhere", std::wstring(definition)));
  ReportPtr other(CreateZReport(nullptr, source, L"SELECT region, item, amount FROM sales", std::wstring(definition)));
  // The factory accepted the bad query without error; the exception surfaces only when the pages
  // are asked for.
  EXPECT_THROW(failing->get_PageCount(), fbl::xException);
  EXPECT_NE(failing->TakeLogs().wstr().find(L"no such table: nowhere"), std::wstring::npos);
  EXPECT_GE(other->get_PageCount(), 1u);
  EXPECT_EQ(other->TakeLogs().wstr().find(L"nowhere"), std::wstring::npos);
  // other was made last, so the source's link was its own and goes with it. TakeLogs has emptied
  // failing's log, so the message found below can only come from the second run.
  other = nullptr;
  failing->SetParameterValue(L"again", L"1");
  EXPECT_THROW(failing->get_PageCount(), fbl::xException);
  EXPECT_NE(failing->TakeLogs().wstr().find(L"no such table: nowhere"), std::wstring::npos);
}

// A top report without records says why: no data source, or a source that gave no result.
TEST_F(ReportObject, ATopReportWithoutACursorSaysWhy) {
  const std::wstring definition = zrtest::Fixture("grouped_sales.xml");
  smart_ptr<I_DataSource> none;
  ReportPtr withoutSource(CreateZReport(nullptr, none, L"SELECT 1", std::wstring(definition)));
  EXPECT_EQ(withoutSource->get_PageCount(), 0u);
  EXPECT_NE(withoutSource->TakeLogs().wstr().find(L"The report has no data source"), std::wstring::npos);
  smart_ptr<I_DataSource> noResult(new zrtest::StubDataSource);
  ReportPtr withoutResult(CreateZReport(nullptr, noResult, L"SELECT 1", std::wstring(definition)));
  EXPECT_EQ(withoutResult->get_PageCount(), 0u);
  EXPECT_NE(withoutResult->TakeLogs().wstr().find(L"The query gave no result"), std::wstring::npos);
}

TEST_F(ReportObject, FileFactoryReadsUtf8) {
  zrtest::TempDir dir;
  const std::filesystem::path file = dir.file("report.xml");
  // 𝄞 takes four bytes in UTF-8 and a surrogate pair where wchar_t has 16 bits, so the lookup
  // below also covers characters beyond a single unit.
  zrtest::WriteFile(file, LT::ToUtf8String(L"<properties><ReportID value=\"Grüße 𝄞\"/></properties>"));
  ReportPtr report(CreateZReport(nullptr, Sales(), fbl::CreateDiskLocation(fbl::String(file.wstring()))));
  EXPECT_TRUE(Engine(report).subReportDefinitions.contains(L"Grüße 𝄞"));
  EXPECT_EQ(Engine(report).query.mainQuery, L"SELECT * FROM sales");
  EXPECT_EQ(report->TakeLogs().wstr().find(L"not valid UTF-8"), std::wstring::npos);
  // Bytes that are no UTF-8 (Latin-1, a cut sequence) are read as U+FFFD, and the log says so.
  zrtest::WriteFile(file, "<properties><ReportID value=\"Gr\xfc\xdf" "e\"/></properties>\xe2\x82");
  // Bad bytes do not make the factory throw; the report is built and logs a warning. The search
  // text starts at the file name, so the folder's path does not matter.
  ReportPtr latin(CreateZReport(nullptr, Sales(), fbl::CreateDiskLocation(fbl::String(file.wstring()))));
  EXPECT_NE(latin->TakeLogs().wstr().find(L"report.xml\" is not valid UTF-8"), std::wstring::npos);
}

TEST_F(ReportObject, NestedReportsIndentTheirEntries) {
  ReportPtr top = zrtest::MakeReport(Sales(), kEmptyTree);
  // parent points at reports held here; unique_ptr keeps each one at its address when the vector
  // grows.
  std::vector<std::unique_ptr<ZReport>> nest;
  ZReport* parent = &Engine(top);
  for (int level = 1; level <= 4; ++level) {
    nest.push_back(std::make_unique<ZReport>(nullptr, Sales(), std::wstring(kEmptyTree), parent));
    parent = nest.back().get();
    EXPECT_EQ(parent->get_Root(), &Engine(top));
    parent->LogError(L"level " + std::to_wstring(level));
  }
  const std::wstring blanks8(8, L' '), blanks16(16, L' '), blanks24(24, L' ');
  // Eight blanks per level up to 24: level 3 reaches the limit and level 4 stays there. They
  // follow the mark, so "!" stays in the first column.
  EXPECT_EQ(top->TakeLogs().wstr(), L"!" + blanks8 + L"Page 1: level 1\n!" + blanks16 + L"Page 1: level 2\n!" +
                                        blanks24 + L"Page 1: level 3\n!" + blanks24 + L"Page 1: level 4\n");
  EXPECT_EQ(source->GetParentReport(), static_cast<I_ReportLink*>(&Engine(top))) << "nested reports link nothing";
}

TEST_F(ReportObject, ParametersAndTheLayoutFlag) {
  ReportPtr report = zrtest::MakeReport(Sales(), kEmptyTree);
  ZReport& engine = Engine(report);
  engine.query.parameters[L"n"] = ZParameter{ZParameter::kInteger, L"1"};
  report->SetParameterValue(L"n", L"2");
  report->SetParameterValue(L"free", L"x");
  EXPECT_EQ(engine.query.parameters[L"n"].kind, ZParameter::kInteger);
  EXPECT_EQ(engine.query.parameters[L"n"].value, L"2");
  EXPECT_EQ(engine.query.parameters[L"free"].kind, ZParameter::kText) << "undeclared: text";

  // Cleared by hand so that the checks show what put_ShowLayout does: putting false on this report
  // leaves it clean, switching to true sets dirty.
  engine.dirty = false;
  report->put_ShowLayout(false);
  EXPECT_FALSE(engine.dirty);
  report->put_ShowLayout(true);
  EXPECT_TRUE(engine.dirty);
}

TEST_F(ReportObject, LaterFeaturesSayTheyAreMissing) {
  ReportPtr report = zrtest::MakeReport(Sales(), kEmptyTree);
  report->TakeLogs();
  // The variable holds its own address: a pointer that is not null and that the report did not
  // hand out.
  void* block = &block;
  report->ReleaseBuffer(&block);  // not handed out: ignored
  EXPECT_EQ(report->TakeLogs().wstr(), L"");
}

}  // namespace
