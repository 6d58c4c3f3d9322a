/*
 * Checks what reports write to their logs: which levels get through with logging off, how entries
 * are marked, indented and headed, and where a nested report's entries land. The tests write with
 * LogError or AddLogMessage and compare the whole text that TakeLogs returns. As TakeLogs also
 * empties the log, each comparison covers just what was written since the one before.
 */
#include <gtest/gtest.h>

#include "support/DefinitionBuilder.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace {

using zrtest::Engine;
using zrtest::ReportPtr;

class ReportLog : public ::testing::Test {
 protected:
  ReportPtr Make(const std::wstring& definition = L"<properties/>") {
    return zrtest::MakeReport(zrtest::Select(*source, L"SELECT * FROM sales"), definition);
  }

  // source is opened through db, so db must be declared first; it is then also destroyed last.
  zrtest::SalesDatabase db;
  fbl::smart_ptr<fbl::zsql::I_DataSource> source = db.OpenSQLite();
};

TEST_F(ReportLog, LevelsAndLogging) {
  // Levels are bit flags. 4 marks the entry with "!" and passes with logging off; 0x200 passes
  // unmarked. 8 adds no mark and 16 adds "?", and both need logging on unless joined by 4: 20 is 4
  // + 16 and gives "!?" even when off. 0x400 removes only the "Page 1: " prefix, so 0x408 is still
  // dropped when off.
  struct Case {
    uint32_t level;
    bool logging;
    const wchar_t* entry;  // empty: dropped
  } cases[] = {
      {4, false, L"!Page 1: text\n"},   {4, true, L"!Page 1: text\n"},  {8, false, L""},
      {8, true, L"Page 1: text\n"},     {16, false, L""},              {16, true, L"?Page 1: text\n"},
      {0x200, false, L"Page 1: text\n"}, {20, false, L"!?Page 1: text\n"}, {0x408, false, L""},
      {0x408, true, L"text\n"},          {0x404, false, L"!text\n"},
  };
  for (const Case& c : cases) {
    ReportPtr report = Make();
    report->put_LogEnabled(c.logging);
    Engine(report).AddLogMessage(c.level, L"text");
    EXPECT_EQ(report->TakeLogs().wstr(), c.entry) << c.level << " " << c.logging;
  }
}

TEST_F(ReportLog, TakeLogsEmptiesTheLog) {
  ReportPtr report = Make();
  report->LogError(L"one");
  report->LogError(L"two");
  EXPECT_EQ(report->TakeLogs().wstr(), L"!Page 1: one\n!Page 1: two\n");
  EXPECT_EQ(report->TakeLogs().wstr(), L"");
}

TEST_F(ReportLog, NestedReportsLogByTheirOwnFlag) {
  ReportPtr top = Make();
  top->put_LogEnabled(true);
  // Only top has logging on. The nested warning is dropped all the same, while the error lands in
  // top's log, eight blanks after the mark.
  ZReport nested(nullptr, zrtest::Select(*source, L"SELECT * FROM sales"), std::wstring(L"<properties/>"),
                 &Engine(top));
  nested.AddLogMessage(ZReport::kLogWarning, L"dropped");
  nested.LogError(L"kept");
  EXPECT_EQ(top->TakeLogs().wstr(), L"!        Page 1: kept\n");
  EXPECT_EQ(nested.TakeLogs().wstr(), L"") << "the top report keeps the text";
}

// Warnings of loading are kept, although the host could not switch logging on before the
// factory returned; later warnings follow the flag.
TEST_F(ReportLog, LoadWarningsAreKept) {
  ReportPtr report = Make(L"<properties><api value=\"5\"/></properties>");
  EXPECT_EQ(report->TakeLogs().wstr(), L"?Page 1: This report created in a newer version of Zorvane Studio.\n");
  Engine(report).AddLogMessage(ZReport::kLogWarning, L"later");
  EXPECT_EQ(report->TakeLogs().wstr(), L"");
  EXPECT_EQ(Engine(report).settings.formatVersion, 5);
  EXPECT_EQ(Make(L"<properties/>")->TakeLogs().wstr(), L"") << "format 0";
}

// A header names the writer whenever the writer changes, indented like the writer's lines.
TEST_F(ReportLog, HeadersNameTheWriter) {
  const auto band = [](const wchar_t* name) {
    return zrtest::DefinitionBuilder().Control(L"C0", L"report", {{L"name", name}}).Xml();
  };
  ReportPtr top = Make(band(L"Top"));
  ZReport nested(nullptr, zrtest::Select(*source, L"SELECT * FROM sales"), band(L"Sub"), &Engine(top));
  // A report control without a name still gets a header; a definition without the control, as in
  // the tests above, gets none.
  ReportPtr anonymous = Make(zrtest::DefinitionBuilder().Control(L"C0", L"report", {}).Xml());
  top->LogError(L"one");
  top->LogError(L"two");
  nested.LogError(L"three");
  top->LogError(L"four");
  EXPECT_EQ(top->TakeLogs().wstr(), L"====== Top ======\n!Page 1: one\n!Page 1: two\n"
                                    L"        ====== Sub ======\n!        Page 1: three\n"
                                    L"====== Top ======\n!Page 1: four\n");
  top->LogError(L"five");
  EXPECT_EQ(top->TakeLogs().wstr(), L"!Page 1: five\n") << "taking the log keeps the last writer";
  anonymous->LogError(L"x");
  EXPECT_EQ(anonymous->TakeLogs().wstr(), L"======  ======\n!Page 1: x\n");
}

}  // namespace
