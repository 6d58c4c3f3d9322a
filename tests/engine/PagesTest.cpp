#include <gtest/gtest.h>

#include "engine/GenerationExceptions.h"
#include "engine/GenerationSupport.h"
#include "engine/ReportPage.h"

namespace {

using namespace zrtest;

using Texts = std::vector<std::wstring>;

constexpr wchar_t kItems[] = L"SELECT item FROM sales";

std::vector<int> PagesOf(const std::vector<Placed>& layout, const std::wstring& name) {
  std::vector<int> pages;
  for (const Placed& line : layout) {
    if (line.name == name) pages.push_back(line.page);
  }
  return pages;
}

int YOf(const std::vector<Placed>& layout, const std::wstring& name) {
  for (const Placed& line : layout) {
    if (line.name == name) return line.y;
  }
  return -1;
}

class Pages : public testing::Test {
 protected:
  ReportPtr Make(const std::vector<std::pair<std::wstring, std::wstring>>& changes, const wchar_t* query = kItems) {
    return data.Report(query, Fixture("page_bands.xml", changes));
  }

  GenerationData data;
};

// The report header comes above the page header from format version 1 on, unless the band
// says otherwise.
TEST_F(Pages, ReportHeaderAndPageHeader) {
  struct Case {
    std::vector<std::pair<std::wstring, std::wstring>> changes;
    int heading;
    int title;
  };
  const Case cases[] = {
      {{}, 44, 88},
      {{{L"/api", L"0"}}, 88, 44},
      {{{L"/api", L"0"}, {L"/Controls/C02_RH/Properties/before_page_header", L"1"}}, 44, 88},
  };
  for (const Case& c : cases) {
    const std::vector<Placed> layout = Layout(Make(c.changes));
    EXPECT_EQ(YOf(layout, L"Heading"), c.heading);
    EXPECT_EQ(YOf(layout, L"Title"), c.title);
  }
}

// No records: one page all the same, with the report's and the page's bands.
TEST_F(Pages, NoRecords) {
  ReportPtr report = Make({}, L"SELECT item FROM sales WHERE amount < 0");
  EXPECT_EQ(report->get_PageCount(), 1u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Heading"), (Texts{L"Items"}));
  EXPECT_EQ(TextsOf(layout, L"Title"), (Texts{L"Item list"}));
  EXPECT_EQ(TextsOf(layout, L"Count"), (Texts{L"0"}));
  EXPECT_EQ(TextsOf(layout, L"PageNo"), (Texts{L"Page 1 of 1"}));
}

// 32 items: 22 fit below the report header on page 1, the rest and the report footer go
// to page 2.
TEST_F(Pages, TitleAndFooterPages) {
  struct Case {
    std::wstring band;
    std::wstring setting;
    const wchar_t* control;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {L"C04_PH", L"print_on_title_page", L"Title", {2}},
      {L"C04_PH", L"print_on_footer_pages", L"Title", {1}},
      {L"C10_PF", L"print_on_title_page", L"PageNo", {2}},
      {L"C10_PF", L"print_on_footer_pages", L"PageNo", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band + L" " + c.setting);
    ReportPtr report = Make({{L"/Controls/" + c.band + L"/Properties/" + c.setting, L"0"}});
    EXPECT_EQ(report->get_PageCount(), 2u);
    const std::vector<Placed> layout = Layout(report);
    EXPECT_EQ(PagesOf(layout, c.control), c.pages);
    EXPECT_EQ(PagesOf(layout, L"Count"), (std::vector<int>{2}));
    EXPECT_EQ(PagesOf(layout, L"Item").size(), 32u);
  }
}

// One endless page: as tall as its top margin and everything placed, the bottom margin too.
TEST_F(Pages, IgnorePagination) {
  ReportPtr report = Make({{L"/Controls/C01_Bands/Properties/ignore_pagination", L"1"}});
  EXPECT_EQ(report->get_PageCount(), 1u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(TextsOf(layout, L"Item").size(), 32u);
  EXPECT_EQ(TextsOf(layout, L"PageNo"), (Texts{L"Page 1 of 1"}));
  EXPECT_EQ(Engine(report).RootGen().pages.front()->GetHeight(), 40 + 36 * 44 + 40);
}

// At the page limit a new page is refused before anything changes.
TEST_F(Pages, NewPageAtTheLimit) {
  ReportPtr report = Make({{L"/Controls/C01_Bands/Properties/max_pages", L"3"}});
  EXPECT_EQ(report->get_PageCount(), 2u);
  ZReport& engine = Engine(report);
  engine.RootGen().ReleasePages();
  for (int i = 0; i < 3; ++i) {
    engine.NewPage(false);
    engine.RootGen().currentPage->body.hasContent = true;  // else the next page would replace it
  }
  const ZPageRef third = engine.RootGen().currentPage;
  EXPECT_THROW(engine.NewPage(true), ZPagesLimitException);
  EXPECT_EQ(engine.RootGen().pages.size(), 3u);
  EXPECT_EQ(engine.RootGen().currentPage, third);
  // A page without content is replaced, not followed.
  engine.RootGen().ReleasePages();
  engine.NewPage(false);
  engine.NewPage(false);
  EXPECT_EQ(engine.RootGen().pages.size(), 1u);
  engine.RootGen().ReleasePages();
}

}  // namespace
