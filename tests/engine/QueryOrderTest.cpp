#include "engine/QueryOrder.h"

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"

namespace {

// Which part of a query's own order a wrapping query can repeat.
TEST(QueryOrder, RepeatableTerms) {
  const std::vector<std::wstring> columns = {L"id", L"Region", L"amount", L"odd\"name", L"twice", L"twice"};
  struct Case {
    const char* what;
    std::wstring query;
    bool positions;
    std::wstring terms;
    bool own = true;  // the query has an order of its own
  } cases[] = {
      {"no order", L"SELECT * FROM t", true, L"", false},
      {"plain names with options", L"SELECT * FROM t ORDER BY region DESC NULLS LAST, id asc", true,
       L"region DESC NULLS LAST,id asc"},
      {"qualified names give their last part", L"SELECT * FROM t x ORDER BY x.amount, s.\"t\".id", true, L"amount,id"},
      {"quoted names match exactly", L"SELECT * FROM t ORDER BY \"odd\"\"name\", \"region\"", true, L"\"odd\"\"name\""},
      {"positions when the columns keep their places", L"SELECT * FROM t ORDER BY 3, 1 DESC", true, L"3,1 DESC"},
      {"no positions otherwise", L"SELECT * FROM t ORDER BY 3, id", false, L""},
      {"a position past the columns", L"SELECT * FROM t ORDER BY 7", true, L""},
      {"an expression ends the terms", L"SELECT * FROM t ORDER BY id, lower(region), amount", true, L"id"},
      {"a name that is no column", L"SELECT * FROM t ORDER BY id, cost, amount", true, L"id"},
      {"an ambiguous name", L"SELECT * FROM t ORDER BY twice", true, L""},
      {"a collation ends the terms", L"SELECT * FROM t ORDER BY id COLLATE nocase", true, L""},
      {"LIMIT ends the list", L"SELECT * FROM t ORDER BY amount DESC LIMIT 10 OFFSET 2", true, L"amount DESC"},
      {"FOR ends the list", L"SELECT * FROM t ORDER BY amount FOR UPDATE", true, L"amount"},
      {"orders in parentheses are not the query's",
       L"SELECT id, row_number() OVER (ORDER BY amount) FROM (SELECT * FROM t ORDER BY id) s", true, L"", false},
      {"the last order outside parentheses",
       L"SELECT * FROM (SELECT * FROM t ORDER BY id) s WHERE x = ')' ORDER BY amount -- ORDER BY id\n", true,
       L"amount"},
      {"words in texts and comments are not SQL",
       L"SELECT 'ORDER BY id' AS a FROM t /* ORDER BY id */ WHERE b = \"ORDER BY\"", true, L"", false},
      {"other quotes", L"SELECT * FROM t ORDER BY `amount`, [id] DESC", true, L"`amount`,[id] DESC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LT::ToUtf8String(RepeatableOrderTerms(c.query, columns, c.positions)), LT::ToUtf8String(c.terms)) << c.what;
    EXPECT_EQ(HasOwnOrderBy(c.query), c.own) << c.what;
  }
}

}  // namespace
