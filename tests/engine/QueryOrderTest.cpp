/*
 * Checks how the order of a user's query is read and reused when that query is wrapped in another
 * one. Each test walks a table of queries and compares the results as UTF-8 text, so a failing
 * case prints readably. The first two tests pin down which leading ORDER BY terms can be said
 * again outside, first by column names and positions and then under the quoting rules of each
 * server. The last one covers the form a query takes as a derived table on SQL Server, which
 * depends on whether its order is repeated in full outside; its closing loop checks the flag that
 * answers this.
 */
#include "engine/QueryOrder.h"

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"

namespace {

// Which part of a query's own order a wrapping query can repeat.
TEST(QueryOrder, RepeatableTerms) {
  // The entries are chosen for the cases below: Region differs in case from the queries, so a bare
  // region matches while "region" in quotes does not; twice stands here two times, so that name
  // cannot say which column it means; and with six columns position 7 is out of range.
  const std::vector<std::wstring> columns = {L"id", L"Region", L"amount", L"odd\"name", L"twice", L"twice"};
  struct Case {
    const char* what;
    std::wstring query;
    // True when the wrapping query has the same columns in the same places, so that a number still
    // means the same column. With false, ORDER BY 3, id gives nothing at all: the 3 cannot be
    // repeated, and the id after it is then not taken either.
    bool positions;
    // The terms as the query spells them, joined by a bare comma. They stop at the first one that
    // cannot be repeated, because skipping it would sort differently: id, cost, amount gives id
    // and not id,amount.
    std::wstring terms;
    // Independent of the terms: ORDER BY 7 leaves no term to repeat, yet the query still counts as
    // ordered.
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

// What of a query's own ORDER BY may stand inside a derived table on SQL Server, which
// refuses one there unless a row limit goes with it.
// The order is read as the server reads quotes: a MySQL 'it\'s' or a PostgreSQL E'\'' once
// hid the ORDER BY after it, and a MySQL '\' ORDER BY ...' or '#' comment invented one.
TEST(QueryOrder, FollowsTheQuotesOfTheServer) {
  using fbl::zsql::SqlDialect;
  // Both names are real columns, so an ORDER BY id wrongly read out of a text or comment would
  // come back as a term and fail its case.
  const std::vector<std::wstring> columns = {L"a", L"id"};
  const struct {
    SqlDialect dialect;
    const wchar_t* query;
    const wchar_t* terms;
  } cases[] = {
      {SqlDialect::kMySQL, L"SELECT 'it\\'s' AS a FROM t ORDER BY a", L"a"},
      {SqlDialect::kMySQL, L"SELECT \"it\\\"s\" AS a FROM t ORDER BY a DESC", L"a DESC"},
      {SqlDialect::kMySQL, L"SELECT 'x\\' ORDER BY id -- ' AS a FROM t", L""},
      {SqlDialect::kMySQL, L"SELECT a FROM t # ORDER BY id", L""},
      {SqlDialect::kPostgreSQL, L"SELECT E'\\'' AS a FROM t ORDER BY a", L"a"},
      {SqlDialect::kPostgreSQL, L"SELECT e'\\\\' AS a FROM t ORDER BY id", L"id"},
      {SqlDialect::kPostgreSQL, L"SELECT 'C:\\' AS a FROM t ORDER BY a", L"a"},
      {SqlDialect::kPostgreSQL, L"SELECT $$ ORDER BY id $$ AS a FROM t", L""},
      {SqlDialect::kPostgreSQL, L"SELECT $q$ it's $$ $q$ AS a FROM t ORDER BY a", L"a"},
      {SqlDialect::kPostgreSQL, L"SELECT a FROM t WHERE id = $1 ORDER BY a", L"a"},
      {SqlDialect::kStandard, L"SELECT 'C:\\' AS a FROM t ORDER BY a", L"a"},
      {SqlDialect::kSqlServer, L"SELECT N'C:\\' AS a FROM t ORDER BY a", L"a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LT::ToUtf8String(RepeatableOrderTerms(c.query, columns, true, nullptr, c.dialect)),
              LT::ToUtf8String(c.terms))
        << LT::ToUtf8String(c.query);
    // Every real order in this table starts with a repeatable column, so empty terms here mean
    // that there is no order. The table of the first test needs its own flag because that does not
    // hold there.
    EXPECT_EQ(HasOwnOrderBy(c.query, c.dialect), *c.terms != 0) << LT::ToUtf8String(c.query);
  }
}

// Three outcomes are possible for an order at the outer level: it is cut when the wrapping query
// repeats it, completed with OFFSET 0 ROWS when it is not repeated, and left alone when TOP,
// OFFSET or FOR XML already makes it valid.
TEST(QueryOrder, DerivedTableQueryForSqlServer) {
  struct Case {
    const char* what;
    std::wstring query;
    // Whether the wrapping query sorts by the same terms. Only then can the inner order go without
    // losing the sequence of the rows.
    bool repeated;
    std::wstring fit;   // inside the derived table
    // Filled when the query opens with a well-formed WITH list, which cannot stand inside a
    // derived table there. A leading semicolon moves out with it, and the body starts at the
    // SELECT.
    std::wstring with = {};  // before the wrapping query
  } cases[] = {
      {"no order of its own", L"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u ORDER BY b)", true,
       L"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u ORDER BY b)"},
      {"repeated outside: dropped", L"SELECT a, b FROM t ORDER BY a DESC, b", true, L"SELECT a, b FROM t "},
      {"a row limit inside parentheses does not count", L"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u) ORDER BY a",
       true, L"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u) "},
      {"a line comment before it keeps its line break", L"SELECT a FROM t -- all\nORDER BY a", true,
       L"SELECT a FROM t -- all\n"},
      {"not repeated: made valid", L"SELECT a FROM t ORDER BY len(a)", false, L"SELECT a FROM t ORDER BY len(a)\nOFFSET 0 ROWS"},
      {"TOP chooses the rows", L"SELECT TOP 5 a FROM t ORDER BY a", true, L"SELECT TOP 5 a FROM t ORDER BY a"},
      {"so does OFFSET", L"SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 2 ROWS ONLY", true,
       L"SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 2 ROWS ONLY"},
      {"FOR XML allows it", L"SELECT a FROM t ORDER BY a FOR XML AUTO", true, L"SELECT a FROM t ORDER BY a FOR XML AUTO"},
      {"an ORDER BY in a text is none", L"SELECT 'x ORDER BY a' AS a FROM t", false, L"SELECT 'x ORDER BY a' AS a FROM t"},
      {"nor one in a nested comment", L"SELECT a FROM t /* was: /* by hand */ ORDER BY a */", false,
       L"SELECT a FROM t /* was: /* by hand */ ORDER BY a */"},
      {"a WITH list goes before", L";WITH s(a) AS (SELECT 1), \"u\" AS (SELECT a FROM s ORDER BY a OFFSET 0 ROWS)\n"
       L"SELECT a FROM u ORDER BY a", true, L"SELECT a FROM u ",
       L";WITH s(a) AS (SELECT 1), \"u\" AS (SELECT a FROM s ORDER BY a OFFSET 0 ROWS)\n"},
      {"a WITH of another shape stays", L"WITH s AS SELECT 1", false, L"WITH s AS SELECT 1"},
  };
  for (const Case& c : cases) {
    const DerivedTableParts parts = DerivedTableQuery(c.query, fbl::zsql::SqlDialect::kSqlServer, c.repeated);
    EXPECT_EQ(LT::ToUtf8String(parts.body), LT::ToUtf8String(c.fit)) << c.what;
    EXPECT_EQ(LT::ToUtf8String(parts.with), LT::ToUtf8String(c.with)) << c.what;
    EXPECT_EQ(DerivedTableQuery(c.query, fbl::zsql::SqlDialect::kStandard, c.repeated).body, c.query) << "other servers take it whole";
  }
  // Whether every term of the order can be said outside decides which form it gets.
  const std::vector<std::wstring> columns = {L"a", L"b"};
  // In the second query b can be repeated but len(a) cannot, so the order is not whole. LIMIT 3 is
  // no term and does not count against the third.
  for (const auto& [query, whole] : {std::pair{L"SELECT a, b FROM t ORDER BY b DESC, a", true},
                                     std::pair{L"SELECT a, b FROM t ORDER BY b, len(a)", false},
                                     std::pair{L"SELECT a, b FROM t ORDER BY a LIMIT 3", true}}) {
    // Starts as the opposite of the expected answer, so a call that never writes the flag fails
    // too.
    bool seen = !whole;
    RepeatableOrderTerms(query, columns, true, &seen);
    EXPECT_EQ(seen, whole) << LT::ToUtf8String(query);
  }
}

}  // namespace
