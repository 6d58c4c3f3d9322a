/*
 * Expands the macros in report texts and compares the results with a grouped sales report, which
 * the fixture generates anew for each test. Page, record, field and parameter macros draw on the
 * state that generation left behind, so a test first moves the cursor or sets a parameter and then
 * calls ExpandText. What cannot be resolved expands to nothing, and the log tells about missing
 * fields.
 */
#include <gtest/gtest.h>

#include "engine/GenerationSupport.h"
#include "platform/shared/DateValue.h"

namespace {

using namespace zrtest;

class TextMacros : public testing::Test {
 protected:
  // The log is emptied after generation, so the tests find their own entries alone.
  TextMacros() : report(data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"))) {
    report->get_PageCount();
    report->TakeLogs();
  }

  // Declared before report, because the constructor makes the report from it; it is also destroyed
  // after the report.
  GenerationData data;
  ReportPtr report;
};

TEST_F(TextMacros, ExpandedForTheReport) {
  // Record 3 is what $(record) and $F( item ) show below, as 3 and E3.
  Engine(report).query.cursor->put_Position(3);
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
  };
  const Case cases[] = {
      {L"Page $(page) of $(pagetotal)", L"Page 2 of 2"},  // after generation: the pages generated
      {L"$(paper) / $(report) / $(columntotal)", L"A4 / Sales / 1"},
      {L"$(record) of $(recordtotal)", L"3 of 32"},
      {L"[$F( item )]", L"[E3]"},
      {L"$P(year = 2024) $P(none)", L"2024 "},
      {L"$(col)$(page", L"2"},
      {L"$(column)", L""},  // no current page after generation
  };
  for (const Case& c : cases) EXPECT_EQ(report->ExpandText(c.text), c.expanded) << c.text;
  EXPECT_EQ(report->TakeLogs().wstr(), L"");
}

TEST_F(TextMacros, MissingFieldIsLoggedPerExpansion) {
  EXPECT_EQ(report->ExpandText(L"a$F(nothing)b"), L"ab");
  EXPECT_EQ(report->ExpandText(L"$F(nothing)"), L"");
  const std::wstring log = report->TakeLogs().wstr();
  // Two expansions leave two entries: the second search starts behind the first hit.
  const std::wstring entry = L"Cannot find field \"nothing\"\n";
  const size_t first = log.find(entry);
  ASSERT_NE(first, std::wstring::npos) << log;
  EXPECT_NE(log.find(entry, first + entry.size()), std::wstring::npos) << log;
}

TEST_F(TextMacros, ParameterValueWins) {
  report->SetParameterValue(fbl::String(L"year"), fbl::String(L"1999"));
  EXPECT_EQ(report->ExpandText(L"$P(year = 2024)"), L"1999");
}

// The fixed environment fixes the generation clock and the locale, not the date keywords.
TEST_F(TextMacros, FixedEnvironment) {
  ZReport& engine = Engine(report);
  EXPECT_NE(engine.get_GenerationDate()->get_String().wstr(), L"2000-01-01");
  report->UseFixedEnvironment();
  const std::wstring database = report->RegenerateFixed();
  EXPECT_EQ(database, L"");  // made from a cursor: no data source of its own
  EXPECT_EQ(engine.get_GenerationDate()->get_String().wstr(), L"2000-01-01");
  EXPECT_EQ(engine.get_GenerationDateTime()->get_String().wstr(), L"2000-01-01 12:01:02.003");
  // Not the time part of the date-time above: the fixed clock sets the two apart, so a mix-up of
  // the getters shows.
  EXPECT_EQ(engine.get_GenerationTime()->get_String().wstr(), L"12:30:01.002");
  EXPECT_EQ(engine.get_LocaleName(), L"en-US");
  EXPECT_EQ(report->get_PageCount(), 2u);
  EXPECT_FALSE(report->ExpandText(L"$(year)").empty());
  // One clock per generation: the same value object until the next run.
  EXPECT_EQ(engine.get_GenerationDate().get(), engine.get_GenerationDate().get());
}

}  // namespace
