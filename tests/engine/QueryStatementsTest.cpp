/*
 * Checks how a text of several SQL statements is split and how a statement is judged by its
 * opening word. The first test expects whatever follows the first real semicolon, with quotes and
 * comments read by the server's dialect. The second expects the judgement to skip comments,
 * opening parentheses and letter case.
 */
#include <gtest/gtest.h>

#include "engine/QueryStatements.h"

namespace {

using fbl::zsql::SqlDialect;

// Each server hides a ';' in its own quotes and comments.
TEST(QueryStatements, FindsWhatFollowsTheFirstStatementAsEachServerQuotes) {
  // Further semicolons and comments before the next statement are dropped, but its own ending
  // stays: the second case yields DROP TABLE t; with the semicolon.
  struct Case {
    const wchar_t* query;
    SqlDialect dialect;
    const wchar_t* following;
  } cases[] = {
      {L"SELECT 1; DELETE FROM t", SqlDialect::kStandard, L"DELETE FROM t"},
      {L"SELECT 1 ;; /* c; */ -- d;\n DROP TABLE t;", SqlDialect::kStandard, L"DROP TABLE t;"},
      {L"SELECT 'a;b', \"c;\", [d;] FROM t;  ", SqlDialect::kStandard, L""},
      {L"SELECT 'it\\'s; x' FROM t", SqlDialect::kMySQL, L""},
      {L"SELECT 'it\\'s; x' FROM t", SqlDialect::kStandard, L"x' FROM t"},  // '' is SQLite's only escape
      {L"SELECT 1 # one; two\n; SELECT 2", SqlDialect::kMySQL, L"SELECT 2"},
      {L"SELECT $q$;$q$, E'\\';' FROM t", SqlDialect::kPostgreSQL, L""},
      {L"SELECT 1 /* open ; DELETE", SqlDialect::kStandard, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(FollowingStatements(c.query, c.dialect), c.following) << c.query;
}

TEST(QueryStatements, KnowsAWritingStatementByItsFirstWord) {
  for (const wchar_t* writing : {L"delete from t", L" -- x\n(INSERT INTO t VALUES (1))", L"/* a */ Update t SET a = 1",
                                 L"CREATE TABLE u AS SELECT 1", L"DROP TABLE t", L"REPLACE INTO t VALUES (1)"}) {
    EXPECT_TRUE(OpensWithWritingStatement(writing)) << writing;
  }
  // The whole word has to match: deleted is not DELETE. Later words are not consulted.
  for (const wchar_t* reading : {L"SELECT deleted FROM t", L"WITH d AS (SELECT 1) SELECT * FROM d", L"(SELECT 1)",
                                 L"VALUES (1)", L"EXEC report_rows", L"", L"deleted"}) {
    EXPECT_FALSE(OpensWithWritingStatement(reading)) << reading;
  }
  EXPECT_EQ(LeadingKeyword(L"  ((select 1))"), L"SELECT");
}

}  // namespace
