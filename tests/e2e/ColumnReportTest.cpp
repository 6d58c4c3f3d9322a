// A grouped report in two columns, down then across and across then down, over seeded data:
// every record once, each region's subtotal and the grand total as SQLite sums them, and no
// text drawn over another, wherever the last record ends. Customers in two columns (down then
// across, and across then down) with a sub-report of their orders: an order list that goes on
// in the next column ends there, and the next customer follows it there.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "E2eReport.h"
#include "HostProgram.h"
#include "PdfWords.h"
#include "support/ExternalTools.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Rows in 2 to 5 regions; the count decides in which column and row the last records fall.
std::string SalesRows(uint32_t seed) {
  // The seed fixes the engine's sequence, but the standard leaves the distribution's algorithm to
  // the library, so the rows may differ between platforms. The test allows for that by reading its
  // expected values back from the database.
  std::mt19937 dice(seed);
  const auto between = [&dice](int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); };
  static const char* const kRegions[] = {"East", "North", "South", "West", "Central"};
  const int regions = between(2, 5);
  std::string sql = "CREATE TABLE sales(id INTEGER PRIMARY KEY, region TEXT, item TEXT, amount INTEGER);";
  // The row count is drawn once, in the loop's initialiser. Each item name carries its row number
  // and is therefore unique, so a lost or repeated record can be told by its name.
  for (int i = 0, rows = between(40, 220); i < rows; ++i) {
    sql += "INSERT INTO sales(region, item, amount) VALUES('" + std::string(kRegions[between(0, regions - 1)]) +
           "', 'item" + std::to_string(i) + "', " + std::to_string(between(1, 999)) + ");";
  }
  return sql;
}

// The texts are chosen to be found again in the PDF. "Subtotal" and "Grandtotal" are single words
// that mark their lines, and the region is repeated beside its sum so that a subtotal can be
// matched to its region wherever it lands. In the report footer the summary with type 1 is
// compared with COUNT(*), the one without a type with SUM(amount).
void WriteDefinition(const std::filesystem::path& file, const std::wstring& layout) {
  E2eReport(L"Columns", {{L"columns", L"2"}, {L"column_layout", layout},
                         {L"^groups", L"<properties><field0 value=\"region\"/></properties>"}})
      .Band(L"pageheader", 30)
      .Add(L"label", L"Head", 60, 4, 300, 20, {{L"label", L"Sales"}})
      .Band(L"groupheader", 26, {{L"^index", L"0"}})
      .Add(L"field", L"Region", 60, 2, 200, 22, {{L"field", L"region"}, {L"font", L"Arial, 11, bold"}})
      .Band(L"reportbody", 20)
      .Add(L"field", L"Item", 80, 0, 150, 20, {{L"field", L"item"}})
      .Add(L"field", L"Amount", 240, 0, 140, 20, {{L"field", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"groupfooter", 24, {{L"^index", L"0"}})
      .Add(L"label", L"SubLabel", 60, 0, 80, 20, {{L"label", L"Subtotal"}})
      .Add(L"field", L"SubRegion", 140, 0, 100, 20, {{L"field", L"region"}})
      .Add(L"summary", L"Sub", 240, 0, 140, 20, {{L"value", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"reportfooter", 30)
      .Add(L"label", L"TotalLabel", 60, 0, 100, 20, {{L"label", L"Grandtotal"}})
      .Add(L"summary", L"Count", 160, 0, 80, 20, {{L"value", L"amount"}, {L"type", L"1"}})
      .Add(L"summary", L"Total", 240, 0, 140, 20, {{L"value", L"amount"}, {L"align_horizontal", L"2"}})
      .Band(L"pagefooter", 30)
      .Add(L"expression", L"PageNo", 60, 4, 300, 20, {{L"label", L"Page $(page) of $(pagetotal)"}})
      .Write(file);
}

TEST(ColumnReport, TotalsMatchSqliteAndNoTextCoversAnother) {
  // A missing tool fails the test here instead of skipping it.
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  // Layout 0 fills a column down before going across; layout 1 goes across first.
  for (const std::wstring layout : {L"0", L"1"}) {
    WriteDefinition(dir.file("columns.xml"), layout);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE("column_layout " + std::string(layout == L"0" ? "0" : "1") + ", seed " + std::to_string(seed));
      const std::filesystem::path db = dir.file("sales" + std::to_string(seed) + ".db");
      // The second layout finds the databases of the first and uses them again. Both layouts thus
      // show the same rows, and CREATE TABLE is not run against a file that already has the table.
      if (!std::filesystem::exists(db)) RunSql(db, SalesRows(seed));
      // Sorting by region keeps a region's rows adjacent, which the check for one subtotal per
      // region relies on.
      const HostRun run = RunHost({"render", "columns.xml", "--data", db.filename().string(), "--query",
                                   "SELECT id, region, item, amount FROM sales ORDER BY region, id", "-o", "out.pdf"},
                                  dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<PdfWord> words = PdfWords(dir.file("out.pdf"));

      const std::vector<std::string> overlaps = OverlappingWords(words);
      // The streamed message is evaluated only when the expectation fails, so front() is not
      // called on an empty vector.
      EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first " << overlaps.front();

      // A multiset keeps duplicates, so a record drawn twice, for instance at a column break,
      // fails the comparison just as a missing one does. A plain set would hide it.
      std::multiset<std::string> items;
      for (const PdfWord& word : words) {
        if (word.text.rfind("item", 0) == 0) items.insert(word.text);
      }
      std::multiset<std::string> expected;
      for (const SqlRow& row : QuerySql(db, "SELECT item FROM sales")) expected.insert(*row[0]);
      EXPECT_EQ(items, expected) << "every record once";

      std::vector<std::vector<std::string>> subtotals;
      for (const SqlRow& row : QuerySql(db, "SELECT region, SUM(amount) FROM sales GROUP BY region ORDER BY region")) {
        subtotals.push_back({*row[0], *row[1]});
      }
      std::vector<std::vector<std::string>> shown = WordsAfter(words, "Subtotal", 240);
      // The order of the words on the pages depends on the column layout, so the lines are sorted
      // to match the query's ORDER BY. Each line starts with its region, which is unique, so the
      // sums never decide the order.
      std::sort(shown.begin(), shown.end());
      EXPECT_EQ(shown, subtotals);
      const SqlRow total = QuerySql(db, "SELECT COUNT(*), SUM(amount) FROM sales").front();
      // The expected list holds exactly one line, the count followed by the sum, so a grand total
      // that is missing or printed twice fails as well.
      EXPECT_EQ(WordsAfter(words, "Grandtotal", 240), (std::vector<std::vector<std::string>>{{*total[0], *total[1]}}));
    }
  }
}

// Customers with 0 to 40 orders each, so that some order lists run into the next column.
std::string ShopRows(uint32_t seed) {
  std::mt19937 dice(seed);
  const auto between = [&dice](int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); };
  std::string sql = "CREATE TABLE customers(id INTEGER, name TEXT); CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);";
  // Order ids go on from customer to customer, the first being 101, so no two orders share an id.
  for (int c = 1, order = 100, customers = between(5, 30); c <= customers; ++c) {
    sql += "INSERT INTO customers VALUES(" + std::to_string(c) + ", 'cust" + std::to_string(c) + "');";
    static const int kOrders[] = {0, 1, 2, 5, 15, 40};
    // The size is picked from the list by index, so an empty list of orders is as likely as one of
    // 40.
    for (int i = 0, n = kOrders[between(0, 5)]; i < n; ++i) {
      sql += "INSERT INTO orders VALUES(" + std::to_string(++order) + ", " + std::to_string(c) + ", " +
             std::to_string(between(1, 500)) + ");";
    }
  }
  return sql;
}

TEST(ColumnReport, AnOrderListInTheNextColumnEndsThere) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  // The nested report is made as XML text, because the sub-report control below carries its whole
  // definition in its ^report_data property. It does not depend on the layout, so one text serves
  // both passes.
  const std::wstring orders = E2eReport(L"Orders")
                                  .Band(L"reportbody", 20)
                                  .Add(L"field", L"OrderId", 80, 0, 100, 20, {{L"field", L"id"}})
                                  .Add(L"field", L"Amount", 250, 0, 120, 20, {{L"field", L"amount"}})
                                  .Band(L"reportfooter", 24)
                                  .Add(L"label", L"TotalLabel", 80, 0, 100, 20, {{L"label", L"Ordertotal"}})
                                  .Add(L"summary", L"Total", 250, 0, 120, 20, {{L"value", L"amount"}})
                                  .Xml();
  for (const std::wstring layout : {L"0", L"1"}) {
    // The sub-report's query selects the orders of all customers. It is the link in map_fields,
    // from the customer's id to customer_id, that narrows each list to its own customer.
    E2eReport(L"Customers", {{L"columns", L"2"}, {L"column_layout", layout}})
        .Band(L"reportbody", 50)
        .Add(L"field", L"Name", 60, 0, 200, 20, {{L"field", L"name"}})
        .Add(L"subreport", L"Orders", 60, 22, 330, 20,
             {{L"^report_data", orders},
              {L"^query_text", TreeXml({{L"/query", L"SELECT id, customer_id, amount FROM orders ORDER BY id"}})},
              {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})}})
        .Band(L"pagefooter", 30)
        .Add(L"expression", L"PageNo", 60, 4, 300, 20, {{L"label", L"Page $(page) of $(pagetotal)"}})
        .Write(dir.file("customers.xml"));
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("column_layout " + std::string(layout == L"0" ? "0" : "1") + ", seed " + std::to_string(seed));
      const std::filesystem::path db = dir.file("shop" + std::to_string(seed) + ".db");
      if (!std::filesystem::exists(db)) RunSql(db, ShopRows(seed));
      const HostRun run = RunHost({"render", "customers.xml", "--data", db.filename().string(), "--query",
                                   "SELECT id, name FROM customers ORDER BY id", "-o", "out.pdf"},
                                  dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<PdfWord> words = PdfWords(dir.file("out.pdf"));
      const std::vector<std::string> overlaps = OverlappingWords(words);
      EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first " << overlaps.front();
      // Two customers can have equal totals, and several can have no orders, so duplicates must
      // count here too.
      std::multiset<std::string> totals;
      for (const std::vector<std::string>& line : WordsAfter(words, "Ordertotal", 150)) {
        // A customer without orders still has an "Ordertotal" line, but with nothing after it. It
        // enters as an empty string, so the number of entries has to equal the number of
        // customers.
        totals.insert(line.empty() ? "" : line.front());
      }
      std::multiset<std::string> expected;
      // SUM over no rows is NULL; IFNULL makes it the empty string that stands for a total line
      // without a number. The subquery runs once per customer, so customers without orders are
      // kept, which grouping the orders table alone would lose.
      for (const SqlRow& row : QuerySql(db, "SELECT (SELECT IFNULL(SUM(amount), '') FROM orders WHERE customer_id = c.id) FROM customers c")) {
        expected.insert(*row[0]);
      }
      EXPECT_EQ(totals, expected) << "one order total per customer, as SQLite sums it";
    }
  }
}

// Customers 1, 2, ... with the given numbers of orders, ids from customer × 100 on.
std::string OrderCounts(std::initializer_list<int> counts) {
  // The ids tell which customer an order belongs to: counts of {2, 15, 2} give 100 to 101, 200 to
  // 214 and 300 to 301. A count above 100 would run into the next customer's ids, as customer 1's
  // 101st order would get id 200.
  std::string sql = "CREATE TABLE customers(id INTEGER, name TEXT); CREATE TABLE orders(id INTEGER, customer_id INTEGER, amount INTEGER);";
  int customer = 0;
  for (const int orders : counts) {
    ++customer;
    sql += "INSERT INTO customers VALUES(" + std::to_string(customer) + ", 'cust" + std::to_string(customer) + "');";
    for (int i = 0; i < orders; ++i) {
      sql += "INSERT INTO orders VALUES(" + std::to_string(customer * 100 + i) + ", " + std::to_string(customer) + ", " +
             std::to_string(i + 1) + ");";
    }
  }
  return sql;
}

// Customers in two columns of a short landscape page, each with its list of orders ending in
// "Ordertotal": a sub-report or a table.
void WriteCustomerLists(const std::filesystem::path& file, bool table, const std::wstring& layout) {
  // Both kinds of list take the same query and the same link to the customer, so the tests can
  // expect the same of either.
  Entries nested = {{L"^query_text", TreeXml({{L"/query", L"SELECT id, customer_id FROM orders ORDER BY id"}})},
                    {L"map_fields", TreeXml({{L"/link0/Main", L"id"}, {L"/link0/Sub", L"customer_id"}})}};
  if (table) {
    // The "O" before the id makes each order a single word such as O200, which the tests look up
    // by its exact text or its prefix. The sub-report below prints the same words.
    nested.insert(nested.end(), {{L"columns", TreeXml({{L"/header/a/expression", L"Order"},
                                                       {L"/body/a/expression", L"O$F(id)"},
                                                       {L"/total/a/expression", L"Ordertotal"}})},
                                 {L"has_total", L"1"}});
  } else {
    // With the nested report's margins at 0 and its controls at x 0, the list's words start at the
    // same left edge as the customer's name, which the tests compare.
    nested.push_back({L"^report_data", E2eReport(L"Orders", {{L"margin_left", L"0"}, {L"margin_top", L"0"}})
                                           .Band(L"reportbody", 18)
                                           .Add(L"expression", L"OrderId", 0, 0, 100, 18, {{L"label", L"O$F(id)"}})
                                           .Band(L"reportfooter", 18)
                                           .Add(L"label", L"TotalLabel", 0, 0, 100, 18, {{L"label", L"Ordertotal"}})
                                           .Xml()});
  }
  // The list starts at 20 and is 60 high in a band of 90, which leaves 10 units of the band below
  // it. That is the space allowed for between the end of a list and the next customer.
  E2eReport(L"Customers", {{L"columns", L"2"}, {L"column_layout", layout}, {L"orientation", L"1"}, {L"^paper_height", L"100"}})
      .Band(L"reportbody", 90)
      .Add(L"expression", L"Name", 0, 0, 200, 18, {{L"label", L"$F(name)"}})
      .Add(table ? L"table" : L"subreport", L"Orders", 0, 20, 300, 60, nested)
      .Write(file);
}

// Expects customers.xml and shop.db to be in the folder already. The checks are EXPECT and not
// ASSERT because an ASSERT returns without a value, which does not compile in a function that
// returns the words.
std::vector<PdfWord> RenderCustomerLists(const TempDir& dir) {
  const HostRun run = RunHost({"render", "customers.xml", "--data", "shop.db", "--query",
                               "SELECT id, name FROM customers ORDER BY id", "-o", "out.pdf"},
                              dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no problem in the log";
  return PdfWords(dir.file("out.pdf"));
}

// Counts matches from 0, and nth goes down only on a word whose text matches. With nth = 1 the
// first match compares 1 with 0 and is passed over, and the second compares 0 with 0 and is
// returned. The pointer refers into the caller's vector, so it is valid only as long as that is
// unchanged; it is null when there are too few matches.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text, size_t nth = 0) {
  for (const PdfWord& word : words) {
    if (word.text == text && nth-- == 0) return &word;
  }
  return nullptr;
}

// A region kept together that is taller than a column starts at the top of the first column
// and goes on in the second; it left the first column empty, trying the second as if it held
// more.
TEST(ColumnReport, AGroupTallerThanAColumnStartsInTheFirst) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  std::string sql = "CREATE TABLE sales(id INTEGER PRIMARY KEY, region TEXT, item TEXT, amount INTEGER);";
  // Items 0 to 69 are East and 70 to 79 West. Sorted by region and id, East comes first, so item0
  // and item69 are the first and last rows of the tall group: 26 for its header and 70 rows of 20
  // make 1426 units.
  for (int i = 0; i < 80; ++i) {
    sql += "INSERT INTO sales(region, item, amount) VALUES('" + std::string(i < 70 ? "East" : "West") + "', 'item" +
           std::to_string(i) + "', " + std::to_string(i) + ");";
  }
  RunSql(dir.file("sales.db"), sql);
  E2eReport(L"Columns", {{L"columns", L"2"}, {L"^groups", L"<properties><field0 value=\"region\"/></properties>"}})
      .Band(L"groupheader", 26, {{L"^index", L"0"}, {L"keep_together", L"1"}})
      .Add(L"field", L"Region", 60, 2, 200, 22, {{L"field", L"region"}})
      .Band(L"reportbody", 20)
      .Add(L"field", L"Item", 80, 0, 150, 20, {{L"field", L"item"}})
      .Write(dir.file("columns.xml"));
  const HostRun run = RunHost({"render", "columns.xml", "--data", "sales.db", "--query",
                               "SELECT id, region, item, amount FROM sales ORDER BY region, id", "-o", "out.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<PdfWord> words = PdfWords(dir.file("out.pdf"));
  const PdfWord* first = FindWord(words, "item0");
  const PdfWord* last = FindWord(words, "item69");
  // Stops here if either word is missing, since the lines below dereference both pointers.
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->page, 1);
  // The item field sits 80 units into its column, so a left edge of 200 serves as the divide
  // between the two columns.
  EXPECT_LT(first->left, 200) << "in the first column";
  EXPECT_EQ(last->page, 1);
  EXPECT_GT(last->left, 200) << "going on in the second";
}

// The second customer's list runs from the first column into the second; the third customer
// follows right below its end there, on the same page. Before, the list's start in the first
// column gave its height in the second (a gap), and the list's footer closing in its parent's
// later column sent the master to a new page.
TEST(ColumnReport, TheNextRecordFollowsAListThatWentOnInTheNextColumn) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  // The second customer's 15 orders, O200 to O214, make the list that has to break; the short
  // third list gives the record that follows it.
  RunSql(dir.file("shop.db"), OrderCounts({2, 15, 2}));
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "sub-report");
    WriteCustomerLists(dir.file("customers.xml"), table, L"0");
    const std::vector<PdfWord> words = RenderCustomerLists(dir);
    const PdfWord* first = FindWord(words, "O200");
    // Each customer's list ends in one "Ordertotal", so index 1 is the second one.
    const PdfWord* end = FindWord(words, "Ordertotal", 1);  // the second customer's
    const PdfWord* next = FindWord(words, "cust3");
    ASSERT_TRUE(first && end && next);
    // A precondition: if the list fitted in one column, the checks below would hold without a
    // break having been tested.
    ASSERT_GT(end->left, first->left + 100) << "the list goes on in the second column";
    EXPECT_EQ(next->page, end->page) << "the next customer stays on the list's page";
    EXPECT_NEAR(next->left, end->left, 2) << "in the list's column";
    EXPECT_GT(next->top, end->bottom);
    // The limit leaves a little room above the 10 units that the band keeps below its list.
    EXPECT_LT(next->top - end->bottom, 14) << "no more than the band's space below the list";
  }
}

// Across, then down: the first customer's list runs on into the second column of its row; the
// next row starts below the first column's end, not below the shorter second column's, where
// it was drawn over the list.
TEST(ColumnReport, ARowEndsBelowAListThatRanOnIntoItsNextColumn) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  // The first customer gets orders O100 to O119, enough to run on, and the second only O200 and
  // O201.
  RunSql(dir.file("shop.db"), OrderCounts({20, 2}));
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "sub-report");
    WriteCustomerLists(dir.file("customers.xml"), table, L"1");
    const std::vector<PdfWord> words = RenderCustomerLists(dir);
    const std::vector<std::string> overlaps = OverlappingWords(words);
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first " << overlaps.front();
    // The first order gives the left edge of the first column, by which the loop below picks out
    // that column's words.
    const PdfWord* first = FindWord(words, "O100");
    const PdfWord* next = FindWord(words, "cust2");
    ASSERT_TRUE(first && next);
    for (const PdfWord& word : words) {
      // The prefix "O1" selects the first customer's orders: the second customer's start with
      // "O2", and "Ordertotal" does not match. Only words on the page of the next customer count,
      // because vertical positions on different pages cannot be compared.
      if (word.page == next->page && std::abs(word.left - first->left) < 2 && word.text.rfind("O1", 0) == 0) {
        EXPECT_GT(next->top, word.bottom) << "the next row starts below " << word.text;
      }
    }
  }
}

}  // namespace
}  // namespace zrtest
