#include <gtest/gtest.h>

#include "engine/GenerationSupport.h"

namespace {

using namespace zrtest;

using Texts = std::vector<std::wstring>;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
constexpr wchar_t kBand[] = L"/Controls/C01_Sales/Properties/";

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class PageGeneration : public testing::Test {
 protected:
  GenerationData data;
};

// Page header and footer on every page, the group header once per group, the subtotal
// per group, a group continued on the next page without a second header, page numbers
// counted once all pages exist.
TEST_F(PageGeneration, GroupedSales) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml"));
  EXPECT_EQ(report->get_PageCount(), 2u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Title"), (Texts{L"Sales by region", L"Sales by region"}));
  EXPECT_EQ(TextsOf(layout, L"PageNo"), (Texts{L"Page 1 of 2", L"Page 2 of 2"}));
  EXPECT_EQ(TextsOf(layout, L"Region"), (Texts{L"East", L"North", L"South", L"West"}));
  EXPECT_EQ(TextsOf(layout, L"Subtotal"), (Texts{L"116", L"196", L"276", L"356"}));
  EXPECT_EQ(TextsOnPage(layout, L"Item", 1).back(), L"S2");
  EXPECT_EQ(TextsOnPage(layout, L"Item", 2).front(), L"S3");
  EXPECT_EQ(TextsOnPage(layout, L"Region", 2), (Texts{L"West"}));
  // Each band is 44 units: content begins 4 below the band's top, the first band below the
  // top margin (40) and the page header; the page footer sits on the bottom margin.
  for (const Placed& line : layout) {
    SCOPED_TRACE(line.name + L" " + line.text);
    if (line.name == L"Title") {
      EXPECT_EQ(line.y, 44);
    } else if (line.name == L"PageNo") {
      EXPECT_EQ(line.y, 1108);
    } else if (line.text == L"E1" || line.text == L"S3") {
      EXPECT_EQ(line.y, line.text == L"E1" ? 132 : 88);
    } else if (line.name == L"Amount") {
      EXPECT_EQ(line.x, 360);
    }
  }
  EXPECT_EQ(report->TakeLogs().wstr(), L"");
}

// A break in the group footer starts every group on a page of its own; the pages it starts
// keep their page header and footer.
TEST_F(PageGeneration, BreakAfterEachGroupKeepsThePageBands) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {
                                                     {L"/Controls/C10b_Break/Type", L"break"},
                                                     {L"/Controls/C10b_Break/Properties/name", L"Break"},
                                                     {L"/Controls/C10b_Break/Properties/position", L"40;224"},
                                                     {L"/Controls/C10b_Break/Properties/size", L"760;2"},
                                                 }));
  EXPECT_EQ(report->get_PageCount(), 4u);  // the empty page after the last break is dropped
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"PageNo"), (Texts{L"Page 1 of 4", L"Page 2 of 4", L"Page 3 of 4", L"Page 4 of 4"}));
  EXPECT_EQ(TextsOf(layout, L"Title").size(), 4u);
  for (int page = 1; page <= 4; ++page) EXPECT_EQ(TextsOnPage(layout, L"Region", page).size(), 1u) << page;
  EXPECT_EQ(TextsOnPage(layout, L"Region", 3), (Texts{L"South"}));
}

TEST_F(PageGeneration, Limits) {
  struct Case {
    const wchar_t* setting;
    const wchar_t* value;
    uint32_t pages;
    Texts subtotals;
  };
  const Case cases[] = {
      {L"max_pages", L"1", 1, {L"116", L"196"}},
      {L"max_pages", L"0", 2, {L"116", L"196", L"276", L"356"}},  // no limit
      {L"max_records", L"3", 1, {L"36"}},
      {L"max_records", L"0", 2, {L"116", L"196", L"276", L"356"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.setting) + L" " + c.value);
    ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{std::wstring(kBand) + c.setting, c.value}}));
    EXPECT_EQ(report->get_PageCount(), c.pages);
    EXPECT_EQ(TextsOf(Layout(report), L"Subtotal"), c.subtotals);
  }
}

// Groups of 10, 12, 9 and 14 records; a page holds 25 bands, a group takes its records and
// two bands more.
TEST_F(PageGeneration, KeepTogetherMovesAGroupThatDoesNotFit) {
  const std::wstring query = L"SELECT region, item, amount FROM stock";
  ReportPtr kept = data.Report(query, Fixture("keep_together.xml"));
  EXPECT_EQ(kept->get_PageCount(), 3u);
  const std::vector<Placed> layout = Layout(kept);
  EXPECT_EQ(TextsOnPage(layout, L"Region", 1), (Texts{L"East"}));
  EXPECT_EQ(TextsOnPage(layout, L"Region", 2), (Texts{L"North", L"South"}));
  EXPECT_EQ(TextsOnPage(layout, L"Region", 3), (Texts{L"West"}));
  EXPECT_EQ(TextsOf(layout, L"Count"), (Texts{L"10", L"12", L"9", L"14"}));
  EXPECT_EQ(TextsOnPage(layout, L"Item", 2).front(), L"N01");

  ReportPtr loose = data.Report(query, Fixture("keep_together.xml", {{L"/Controls/C02_GH/Properties/keep_together", L"0"}}));
  EXPECT_EQ(TextsOnPage(Layout(loose), L"Region", 1), (Texts{L"East", L"North"}));
}

// Two labels of 90 mm fit across (2 × 360 + 20 of spacing within 760), three down.
TEST_F(PageGeneration, LabelSheet) {
  struct Case {
    const wchar_t* layout;
    Texts firstColumn;
    Texts secondPage;
  };
  const Case cases[] = {
      {L"0", {L"Ada", L"Blaise", L"Carl", L"Grace"}, {L"Grace"}},            // down, then across
      {L"1", {L"Ada", L"Carl", L"Emmy", L"Grace"}, {L"Grace"}},              // across, then down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ReportPtr report = data.Report(L"SELECT name, city FROM people",
                                   Fixture("labels.xml", {{L"/Controls/C01_Labels/Properties/column_layout", c.layout}}));
    EXPECT_EQ(report->get_PageCount(), 2u);
    const std::vector<Placed> layout = Layout(report);
    Texts left;
    for (const Placed& line : layout) {
      if (line.name != L"Name") continue;
      EXPECT_TRUE(line.x == 50 || line.x == 430) << line.x;  // left margin + 10, then one label and the spacing on
      if (line.x == 50) left.push_back(line.text);
    }
    EXPECT_EQ(left, c.firstColumn);
    EXPECT_EQ(TextsOnPage(layout, L"Name", 2), c.secondPage);
    EXPECT_EQ(TextsOf(layout, L"City").size(), 7u);
  }
}

// A band taller than the page goes whole on a page of its own, clipped where the page ends,
// with one error per record.
TEST_F(PageGeneration, BandTooBigForThePage) {
  ReportPtr report = data.Report(L"SELECT item FROM sales WHERE region = 'East' LIMIT 2", Fixture("too_big.xml"));
  EXPECT_EQ(report->get_PageCount(), 2u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Item"), (std::vector<std::wstring>{L"E1", L"E2"}));
  EXPECT_EQ(TextsOnPage(layout, L"Tall", 2), (std::vector<std::wstring>{L"tall"}));
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_EQ(Occurrences(log, L"Area report body 'Body' too big to fit in page"), 2u) << log;
}

// With its group header it may not be broken: the record goes whole on a page of its own,
// clipped where the page ends, and the log says so.
TEST_F(PageGeneration, RecordThatFitsNowhereIsLogged) {
  ReportPtr report = data.Report(L"SELECT region, item FROM sales WHERE region = 'East' LIMIT 2",
                                 Fixture("too_big_group.xml"));
  report->get_PageCount();
  EXPECT_EQ(TextsOf(Layout(report), L"Tall").size(), 2u);
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_TRUE(Contains(log, L"Record 1 does not fit in page: drawn clipped on a page of its own")) << log;
  EXPECT_TRUE(Contains(log, L"Record 2 does not fit in page")) << log;
  EXPECT_FALSE(Contains(log, L"is left out")) << log;
}

// Faulty definitions still give their pages, and the log says what is wrong.
TEST_F(PageGeneration, FaultyDefinitions) {
  struct Case {
    const char* fixture;
    const wchar_t* logged;
    Texts regions;
  };
  const Case cases[] = {
      {"unknown_group_field.xml", L"Field \"regionx not found\n", {}},
      {"header_without_index.xml", L"", {}},
      {"break_in_kept_header.xml",
       L"Unable to use page break into group header with 'keep_body_together' flag enabled: group header 'GH'",
       {L"East", L"North", L"South", L"West"}},
      {"unknown_type.xml", L"Unknown control type: button\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ReportPtr report = data.Report(kSales, Fixture(c.fixture));
    EXPECT_GE(report->get_PageCount(), 1u);
    const std::vector<Placed> layout = Layout(report);
    EXPECT_EQ(TextsOf(layout, L"Region"), c.regions);
    EXPECT_EQ(TextsOf(layout, L"Item").size(), 32u);
    const std::wstring log = report->TakeLogs().wstr();
    EXPECT_TRUE(Contains(log, c.logged)) << log;
  }
  ReportPtr empty = data.Report(kSales, Fixture("empty.xml"));
  EXPECT_EQ(empty->get_PageCount(), 0u);
}

}  // namespace
