// Regions and their cities on short pages, with the group header settings a user combines:
// keep-together on both levels, a city header on a page of its own, a new page per city.
// Each run ends in time with every record once and in order, and every city and region
// total as SQLite computes it.
#include <gtest/gtest.h>

#include <random>

#include "BoundedRun.h"
#include "E2eReport.h"
#include "PdfWords.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Regions of 1 to 60 rows in up to four cities, so that some regions and cities fill more
// than a page of 100 mm.
std::string SalesRows(uint32_t seed) {
  // The seed fixes the dice, so the three header cases meet the same rows for one seed and a
  // failing seed can be run again.
  std::mt19937 dice(seed);
  const auto between = [&dice](int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); };
  std::string sql = "CREATE TABLE sales(id INTEGER PRIMARY KEY, region TEXT, city TEXT, item TEXT, amount INTEGER);";
  // The number runs on over all regions and never starts again, so every item name occurs once.
  // That lets the test tell a lost record from a repeated one.
  int id = 0;
  for (const char* region : {"East", "North", "South", "West"}) {
    // The row count is drawn once, before the loop, and is at least 1, so each of the four regions
    // occurs in every database.
    for (int i = 0, rows = between(1, 60); i < rows; ++i) {
      // The region is part of the city's name, as in East-3, so a city belongs to one region only.
      // Summing by city alone is therefore enough in SqlTotals, and sorting by city gives the same
      // order as sorting by region and then city.
      const std::string city = region + std::string("-") + std::to_string(between(1, 4));
      sql += "INSERT INTO sales(region, city, item, amount) VALUES('" + std::string(region) + "', '" + city + "', 'item" +
             std::to_string(++id) + "', " + std::to_string(between(1, 999)) + ");";
    }
  }
  return sql;
}

// Index 0 is the outer group, region, and index 1 the inner one, city, in the order of the groups
// property. The footers come the other way round, city before region, as the totals are read. The
// caller's entries are added after each header's index; an empty list leaves the header plain.
// Citytotal and Regiontotal are written as single words so that Totals can look for each as one
// word of the page.
void WriteDefinition(const std::filesystem::path& file, const Entries& regionHeader, const Entries& cityHeader) {
  Entries region = {{L"^index", L"0"}};
  region.insert(region.end(), regionHeader.begin(), regionHeader.end());
  Entries city = {{L"^index", L"1"}};
  city.insert(city.end(), cityHeader.begin(), cityHeader.end());
  E2eReport(L"Cities", {{L"^paper_height", L"100"}, {L"orientation", L"1"},
                        {L"^groups", L"<properties><field0 value=\"region\"/><field1 value=\"city\"/></properties>"}})
      .Band(L"pageheader", 28)
      .Add(L"label", L"Head", 60, 4, 300, 20, {{L"label", L"Sales by city"}})
      .Band(L"groupheader", 26, region)
      .Add(L"field", L"Region", 60, 2, 300, 22, {{L"field", L"region"}})
      .Band(L"groupheader", 24, city)
      .Add(L"field", L"City", 80, 2, 300, 20, {{L"field", L"city"}})
      .Band(L"reportbody", 20)
      .Add(L"field", L"Item", 100, 0, 200, 20, {{L"field", L"item"}})
      .Add(L"field", L"Amount", 580, 0, 200, 20, {{L"field", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"groupfooter", 24, {{L"^index", L"1"}})
      .Add(L"label", L"CityLabel", 100, 0, 160, 20, {{L"label", L"Citytotal"}})
      .Add(L"field", L"CityName", 260, 0, 160, 20, {{L"field", L"city"}})
      .Add(L"summary", L"CitySum", 580, 0, 200, 20, {{L"value", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"groupfooter", 24, {{L"^index", L"0"}})
      .Add(L"label", L"RegionLabel", 60, 0, 160, 20, {{L"label", L"Regiontotal"}})
      .Add(L"field", L"RegionName", 260, 0, 160, 20, {{L"field", L"region"}})
      .Add(L"summary", L"RegionSum", 580, 0, 200, 20, {{L"value", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"pagefooter", 28)
      .Add(L"expression", L"PageNo", 60, 4, 300, 20, {{L"label", L"Page $(page) of $(pagetotal)"}})
      .Write(file);
}

// "name sum" after each `label`, in reading order.
std::vector<std::string> Totals(const std::vector<PdfWord>& words, const std::string& label) {
  std::vector<std::string> totals;
  // A total line should hold two words, the group's name and its sum, as in "East-3 1250". Any
  // other count becomes a text such as "(3 words)", which equals no SQL total and so shows up in
  // the failed comparison.
  for (const std::vector<std::string>& line : WordsAfter(words, label, 600)) {
    totals.push_back(line.size() == 2 ? line[0] + " " + line[1] : "(" + std::to_string(line.size()) + " words)");
  }
  return totals;
}

std::vector<std::string> SqlTotals(const std::filesystem::path& db, const std::string& key) {
  std::vector<std::string> totals;
  // The key goes into the statement as it stands, so it must be a column of sales. Neither value
  // can be null, since SalesRows fills every column, and the single space between them matches the
  // form Totals gives.
  for (const SqlRow& row : QuerySql(db, "SELECT " + key + ", SUM(amount) FROM sales GROUP BY " + key + " ORDER BY " + key)) {
    totals.push_back(*row[0] + " " + *row[1]);
  }
  return totals;
}

// The entries a case adds to the two group headers; the name appears in the trace of a failure.
struct HeaderCase {
  const char* name;
  Entries region;
  Entries city;
};

TEST(GroupBands, EveryRecordAndTotalWhateverTheHeadersAsk) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  const HeaderCase cases[] = {
      {"keep together on both levels", {{L"keep_together", L"1"}}, {{L"keep_together", L"1"}}},
      {"city header on a page of its own", {}, {{L"on_separate_page", L"1"}}},
      {"a new page per city", {}, {{L"new_page", L"1"}}},
  };
  TempDir dir;
  for (const HeaderCase& c : cases) {
    // The definition is written anew for each case, while the databases stay for all of them: nine
    // runs over three databases.
    WriteDefinition(dir.file("cities.xml"), c.region, c.city);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const std::filesystem::path db = dir.file("sales" + std::to_string(seed) + ".db");
      // The database exists from the second case on; running the script again would fail on its
      // CREATE TABLE.
      if (!std::filesystem::exists(db)) RunSql(db, SalesRows(seed));
      // The query's order keeps the rows of each region and city together, and the expected items
      // below are read in the same order.
      const BoundedRun run = RunHostBounded({"render", "cities.xml", "--data", db.filename().string(), "--query",
                                             "SELECT id, region, city, item, amount FROM sales ORDER BY region, city, id",
                                             "-o", "out.pdf"},
                                            dir.path(), Scaled({20, 400}));
      // The fault is checked before the status, so a run that broke a limit is reported as that
      // and not merely as an odd exit status.
      ASSERT_EQ(run.Fault(), "");
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<PdfWord> words = PdfWords(dir.file("out.pdf"));

      std::vector<std::string> items;
      for (const PdfWord& word : words) {
        // Only the item fields print words that begin with "item"; the headings, group names,
        // amounts and page numbers do not.
        if (word.text.rfind("item", 0) == 0) items.push_back(word.text);
      }
      std::vector<std::string> expected;
      for (const SqlRow& row : QuerySql(db, "SELECT item FROM sales ORDER BY region, city, id")) expected.push_back(*row[0]);
      EXPECT_EQ(items, expected) << "every record once, in order";
      EXPECT_EQ(Totals(words, "Citytotal"), SqlTotals(db, "city"));
      EXPECT_EQ(Totals(words, "Regiontotal"), SqlTotals(db, "region"));
    }
  }
}

}  // namespace
}  // namespace zrtest
