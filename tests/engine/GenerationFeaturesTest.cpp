#include <algorithm>

#include <gtest/gtest.h>

#include "engine/GenerationSupport.h"
#include "engine/ReportPage.h"

namespace {

using namespace zrtest;

using Texts = std::vector<std::wstring>;
using Changes = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";

std::vector<int> PagesOf(const std::vector<Placed>& layout, const std::wstring& name) {
  std::vector<int> pages;
  for (const Placed& line : layout) {
    if (line.name == name) pages.push_back(line.page);
  }
  return pages;
}

// Adds a control to a fixture's tree: node, type and properties.
void AddControl(Changes& changes, const std::wstring& node, const std::wstring& type, const Changes& properties) {
  changes.push_back({L"/Controls/" + node + L"/Type", type});
  for (const auto& [name, value] : properties) changes.push_back({L"/Controls/" + node + L"/Properties/" + name, value});
}

class GenerationFeatures : public testing::Test {
 protected:
  std::vector<Placed> Grouped(const Changes& changes, uint32_t pages) {
    ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", changes));
    EXPECT_EQ(report->get_PageCount(), pages);
    std::vector<Placed> layout = Layout(report);
    log = report->TakeLogs().wstr();
    return layout;
  }

  GenerationData data;
  std::wstring log;
};

// A summary in the page footer adds up its page; one evaluated at the group's end shows the
// group's last record in the group header.
TEST_F(GenerationFeatures, PageTotalsAndGroupEnd) {
  Changes changes;
  AddControl(changes, L"C12b_PageSum", L"summary",
             {{L"name", L"PageSum"}, {L"value", L"amount"}, {L"position", L"400;260"}, {L"size", L"100;20"}});
  AddControl(changes, L"C05b_Last", L"expression",
             {{L"name", L"Last"}, {L"label", L"$F(item)"}, {L"evaluation_time", L"4"}, {L"position", L"300;80"},
              {L"size", L"100;20"}});
  const std::vector<Placed> layout = Grouped(changes, 2);
  // Page 1: East and North (116 + 196) and S1, S2; page 2: S3 to S8 and West.
  EXPECT_EQ(TextsOf(layout, L"PageSum"), (Texts{L"375", L"569"}));
  EXPECT_EQ(TextsOf(layout, L"Last"), (Texts{L"E8", L"N8", L"S8", L"W8"}));
  EXPECT_EQ(log, L"");
}

// A body that prints only for some records (print_if) shows exactly those, and a group
// with none of them shows no header. Asked record after record, the answer is each record's
// own: a record that does not print after one that does, and the other way round.
TEST_F(GenerationFeatures, BodyPrintsOnlyForItsRecords) {
  const std::wstring condition = L"amount % 3 <> 0 AND region <> 'North'";
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C06_Body/Properties/print_if", condition}}));
  Texts items, regions;
  for (const Placed& line : Layout(report)) {
    if (line.name == L"Item") items.push_back(line.text);
    if (line.name == L"Region") regions.push_back(line.text);
  }
  Texts sqlItems, sqlRegions;
  for (const SqlRow& row : QuerySql(data.file(), "SELECT region, item FROM sales WHERE " + LT::ToUtf8String(condition))) {
    sqlItems.push_back(LT::FromUtf8(*row.at(1)));
    if (sqlRegions.empty() || sqlRegions.back() != LT::FromUtf8(*row.at(0))) sqlRegions.push_back(LT::FromUtf8(*row.at(0)));
  }
  EXPECT_EQ(items, sqlItems);
  EXPECT_EQ(regions, sqlRegions);
  EXPECT_EQ(regions, Texts({L"East", L"South", L"West"}));
}

// print_if_empty false on the body and its fields: a record whose fields are all NULL places
// nothing, not an empty line. A group of only such records (North) shows neither header nor
// footer; a group whose first record is such (East, South) shows its header with its first
// record that prints, and its footer, with the group's last printed record, before the next
// group's first that prints. Subtotals are SQLite's over the records shown.
TEST_F(GenerationFeatures, RecordsOfOnlyEmptyFieldsPrintNothing) {
  const std::string blank = "region = 'North' OR amount % 4 = 3";
  const std::string query = "SELECT region, item AS k, CASE WHEN " + blank + " THEN NULL ELSE item END AS item, CASE WHEN " +
                            blank + " THEN NULL ELSE amount END AS amount FROM sales";
  const std::wstring byKey = L"<properties><field0 value=\"region\"/><field1 value=\"k\"/></properties>";
  Changes changes = {{L"/Controls/C01_Sales/Properties/^sort", byKey},
                     {L"/Controls/C06_Body/Properties/print_if_empty", L"0"},
                     {L"/Controls/C07_Item/Properties/print_if_empty", L"0"},
                     {L"/Controls/C08_Amount/Properties/print_if_empty", L"0"}};
  AddControl(changes, L"C10b_FooterRegion", L"expression",
             {{L"name", L"FooterRegion"}, {L"label", L"$F(region) $F(item)"}, {L"position", L"40;200"}, {L"size", L"200;20"}});
  ReportPtr report = data.Report(LT::FromUtf8(query), Fixture("grouped_sales.xml", changes));
  const std::vector<Placed> layout = Layout(report);
  Texts items, amounts, regions, subtotals, footers;
  for (const SqlRow& row : QuerySql(data.file(), "SELECT item, amount FROM sales WHERE NOT (" + blank + ") ORDER BY region, item")) {
    items.push_back(LT::FromUtf8(*row.at(0)));
    amounts.push_back(LT::FromUtf8(*row.at(1)));
  }
  for (const SqlRow& row : QuerySql(data.file(), "SELECT region, SUM(amount), MAX(item) FROM sales WHERE NOT (" + blank +
                                                     ") GROUP BY region ORDER BY region")) {
    regions.push_back(LT::FromUtf8(*row.at(0)));
    subtotals.push_back(LT::FromUtf8(*row.at(1)));
    footers.push_back(LT::FromUtf8(*row.at(0) + " " + *row.at(2)));
  }
  EXPECT_EQ(TextsOf(layout, L"Item"), items);
  EXPECT_EQ(TextsOf(layout, L"Amount"), amounts);
  EXPECT_EQ(TextsOf(layout, L"Region"), regions);
  EXPECT_EQ(regions, Texts({L"East", L"South", L"West"}));
  EXPECT_EQ(TextsOf(layout, L"Subtotal"), subtotals);
  EXPECT_EQ(TextsOf(layout, L"FooterRegion"), footers);
  // The lines follow each other with no gap where a record printed nothing.
  std::vector<int> gaps;
  for (size_t i = 1; i < layout.size(); ++i) {
    const Placed& line = layout[i];
    if (line.name != L"Item") continue;
    for (size_t j = i; j-- > 0;) {
      if (layout[j].page != line.page) break;
      if (layout[j].name == L"Item" || layout[j].name == L"Region") {
        gaps.push_back(line.y - layout[j].y);
        break;
      }
    }
  }
  // Each line one band below the line or header before it.
  EXPECT_EQ(*std::max_element(gaps.begin(), gaps.end()), *std::min_element(gaps.begin(), gaps.end()));
}

TEST_F(GenerationFeatures, NewPageAndSeparatePage) {
  const std::vector<Placed> newPage = Grouped({{L"/Controls/C04_GH/Properties/new_page", L"1"}}, 4);
  EXPECT_EQ(PagesOf(newPage, L"Region"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(TextsOf(newPage, L"PageNo").back(), L"Page 4 of 4");
  EXPECT_EQ(log, L"");

  // The report header alone on the first page. It comes before the page header, which the
  // report enters only afterwards, on the page the header started.
  ReportPtr report = data.Report(L"SELECT item FROM sales",
                                 Fixture("page_bands.xml", {{L"/Controls/C02_RH/Properties/on_separate_page", L"1"}}));
  EXPECT_EQ(report->get_PageCount(), 3u);
  const std::vector<Placed> separate = Layout(report);
  EXPECT_EQ(PagesOf(separate, L"Heading"), (std::vector<int>{1}));
  EXPECT_EQ(PagesOf(separate, L"Item").front(), 2);
  EXPECT_EQ(PagesOf(separate, L"Title"), (std::vector<int>{2, 3}));
}

// Two columns: the second begins at the top, one body width (420) and the spacing (20) to
// the right; the page bands print once per page.
TEST_F(GenerationFeatures, TwoColumns) {
  const std::vector<Placed> layout = Grouped({{L"/Controls/C01_Sales/Properties/columns", L"2"}}, 1);
  EXPECT_EQ(TextsOf(layout, L"Title").size(), 1u);
  EXPECT_EQ(TextsOf(layout, L"PageNo"), (Texts{L"Page 1 of 1"}));
  int firstInSecond = -1;
  for (const Placed& line : layout) {
    if (line.name != L"Item") continue;
    EXPECT_TRUE(line.x == 40 || line.x == 480) << line.x;
    if (line.x == 480 && firstInSecond < 0) firstInSecond = line.y;
  }
  EXPECT_EQ(firstInSecond, 88);  // the column starts below the page header
  EXPECT_EQ(TextsOf(layout, L"Subtotal"), (Texts{L"116", L"196", L"276", L"356"}));
}

// Columns that reach past the paper's right margin, or over each other, and a band that
// reaches past the paper's edge are said in the log; what fits is not.
TEST_F(GenerationFeatures, ContentPastThePaperIsSaid) {
  Grouped({{L"/Controls/C01_Sales/Properties/columns", L"2"}}, 1);
  EXPECT_NE(log.find(L"2 columns of 105 mm, 5 mm apart, reach 225 mm across the paper, past its right margin at 200 mm: "
                     L"what stands beyond the paper's edge at 210 mm is cut off"),
            std::wstring::npos)
      << "log: " << LT::ToUtf8String(log);
  // A portrait page is never wider than high: 100 mm high, it is turned to 100 mm across.
  ReportPtr narrow = data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C01_Sales/Properties/^paper_height", L"100"}}));
  narrow->get_PageCount();
  const std::wstring turned = narrow->TakeLogs().wstr();
  EXPECT_NE(turned.find(L"reportbody 'Body' reaches 115 mm across the paper: what stands beyond the paper's edge at 100 mm is cut off "
                        L"(the paper is turned to its orientation)"),
            std::wstring::npos)
      << LT::ToUtf8String(turned);
  Grouped({{L"/Controls/C01_Sales/Properties/columns", L"2"}, {L"/Controls/C08_Amount/Properties/position", L"200;140"}}, 1);
  EXPECT_EQ(log, L"");
  Grouped({{L"/Controls/C01_Sales/Properties/columns", L"2"}, {L"/Controls/C08_Amount/Properties/position", L"200;140"},
           {L"/Controls/C01_Sales/Properties/column_spacing", L"-20"}},
          1);
  EXPECT_NE(log.find(L"\"column_spacing\" of -20 mm lays each column over the one before it"), std::wstring::npos)
      << LT::ToUtf8String(log);
}

// A note that does not print gives its line back: what follows moves up by the note's
// height and its gap to the item above.
TEST_F(GenerationFeatures, RemoveEmptyLine) {
  ReportPtr report =
      data.Report(L"SELECT item, amount FROM sales WHERE region IN ('East', 'West')", Fixture("empty_lines.xml"));
  const std::vector<Placed> layout = Layout(report);
  int itemY = 0;
  int checked = 0;
  for (const Placed& line : layout) {
    if (line.name == L"Item") itemY = line.y;
    if (line.name != L"After") continue;
    const bool large = std::stoi(line.text) > 40;
    EXPECT_EQ(line.y - itemY, large ? 48 : 24) << line.text;
    ++checked;
  }
  EXPECT_EQ(checked, 16);
  EXPECT_EQ(TextsOf(layout, L"Note").size(), 8u);
}

// The page of a label sheet's page report goes between the label pages.
TEST_F(GenerationFeatures, PageReportBetweenLabelPages) {
  ReportPtr report = data.Report(L"SELECT name, city FROM people", Fixture("labels_with_list.xml"));
  EXPECT_EQ(report->get_PageCount(), 3u);
  const std::vector<Placed> layout = Layout(report);
  EXPECT_EQ(PagesOf(layout, L"Name"), (std::vector<int>{1, 1, 1, 1, 1, 1, 3}));
  EXPECT_EQ(PagesOf(layout, L"Listed"), (std::vector<int>{2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(TextsOf(layout, L"Listed").back(), L"Grace");
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_EQ(log.find(L'!'), std::wstring::npos) << log;
}

// A band of another colour than the report's gets its background under its content, as
// wide as the report's body.
TEST_F(GenerationFeatures, BandBackground) {
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", {{L"/Controls/C04_GH/Properties/back_color", L"FFEE00"}}));
  EXPECT_EQ(report->get_PageCount(), 2u);
  size_t fills = 0;
  for (const ZPageRef& page : Engine(report).RootGen().pages) {
    for (const ZFillRef& fill : page->Fills()) {
      EXPECT_EQ(fill->color, LT::LColor(0xFF, 0xEE, 0x00));
      EXPECT_EQ(fill->x, 40);
      EXPECT_EQ(fill->width, 760);
      EXPECT_EQ(fill->height, 44);
      ++fills;
    }
  }
  EXPECT_EQ(fills, 4u);
}

// The report's event queries run on its data source: once around the run, and for each page
// as it is added and as it closes (a page closes before the next one is added).
TEST_F(GenerationFeatures, EventQueries) {
  Changes changes;
  for (const wchar_t* event : {L"pre_build", L"post_build", L"pre_add_page", L"post_add_page"}) {
    changes.push_back({std::wstring(L"/Controls/C01_Sales/Properties/") + event,
                       std::wstring(L"INSERT INTO events VALUES('") + event + L"')"});
  }
  ReportPtr report = data.Report(kSales, Fixture("grouped_sales.xml", changes));
  EXPECT_EQ(report->get_PageCount(), 2u);
  const auto events = Select(*data.source, L"SELECT name FROM events ORDER BY rowid");
  EXPECT_EQ(Column(*events, L"name"),
            (Texts{L"pre_build", L"pre_add_page", L"post_add_page", L"pre_add_page", L"post_add_page", L"post_build"}));
}

// A band split at the bottom of a column goes on at the top of the next column: the part
// measured from one left in the previous column is not pulled back to that column's height.
TEST_F(GenerationFeatures, SplitBandContinuesAtTheTopOfTheNextColumn) {
  ReportPtr report = data.Report(L"SELECT item, amount FROM sales WHERE region = 'East' LIMIT 2", Fixture("split_band.xml"));
  EXPECT_EQ(report->get_PageCount(), 1u);
  const std::vector<Placed> layout = Layout(report);
  ASSERT_EQ(layout.size(), 4u);
  const Placed& item = layout[2];
  const Placed& amount = layout[3];
  EXPECT_EQ(item.text, L"E2");
  EXPECT_EQ(item.x, 40);
  EXPECT_EQ(item.y, 828);
  EXPECT_EQ(amount.text, L"12");
  EXPECT_EQ(amount.x, 260);
  EXPECT_EQ(amount.y, 40);
}

}  // namespace
