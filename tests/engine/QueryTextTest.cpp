#include <gtest/gtest.h>

#include "engine/QueryText.h"

namespace {

struct StripCase {
  const wchar_t* text;
  const wchar_t* cleaned;
};

TEST(QueryText, StripsTrailingNoiseOnly) {
  const StripCase cases[] = {
      {L"SELECT 1", L"SELECT 1"},
      {L"SELECT 1; -- done", L"SELECT 1"},
      {L"SELECT 1 /* note */;", L"SELECT 1"},
      {L"SELECT 'a--b'", L"SELECT 'a--b'"},
      {L";;  \t\r\n", L""},
      {L"x */", L""},  // a closing mark with no opening one takes everything
      {L"SELECT 1 -- a\n -- b\n", L"SELECT 1"},  // cut again until nothing trails
      {L"SELECT 1;\n-- first\n/* second */ ;", L"SELECT 1"},
      {L"SELECT a -- one\nFROM t", L"SELECT a -- one\nFROM t"},
      {L"SELECT \"x--y\" FROM t", L"SELECT \"x--y\" FROM t"},
      {L"SELECT 'it''s' -- fine", L"SELECT 'it''s'"},
      {L"SELECT '-- open", L"SELECT '-- open"},  // an unclosed quote hides what follows it
  };
  for (const StripCase& c : cases) EXPECT_EQ(StripTrailingSqlNoise(c.text), c.cleaned) << c.text;
}

// A comment on the last line that holds an odd apostrophe must go, or the wrapping of the
// query would end up inside the comment.
TEST(QueryText, LastLineCommentWithApostropheIsStripped) {
  EXPECT_EQ(StripTrailingSqlNoise(L"SELECT region FROM sales -- it's the main one"), L"SELECT region FROM sales");
  EXPECT_EQ(StripTrailingSqlNoise(L"SELECT 'a' FROM t\n-- don't; keep'"), L"SELECT 'a' FROM t");
  EXPECT_EQ(StripTrailingSqlNoise(L"SELECT 1 /* it's */ -- x"), L"SELECT 1");
}

// Each server's own quotes and comments: a MySQL 'it\'s' or a PostgreSQL E'\'' once read as a
// text that never closed, so the comment after it stayed and swallowed the wrapping query.
TEST(QueryText, FollowsTheQuotesAndCommentsOfTheServer) {
  using fbl::zsql::SqlDialect;
  const struct {
    SqlDialect dialect;
    const wchar_t* text;
    const wchar_t* cleaned;
  } cases[] = {
      {SqlDialect::kMySQL, L"SELECT 'it\\'s' FROM t -- note", L"SELECT 'it\\'s' FROM t"},
      {SqlDialect::kMySQL, L"SELECT \"a\\\"b\" FROM t -- note", L"SELECT \"a\\\"b\" FROM t"},
      {SqlDialect::kMySQL, L"SELECT a FROM t # note", L"SELECT a FROM t"},
      {SqlDialect::kMySQL, L"SELECT '#' FROM t", L"SELECT '#' FROM t"},
      {SqlDialect::kMySQL, L"SELECT 1--1", L"SELECT 1--1"},  // minus minus one there
      {SqlDialect::kPostgreSQL, L"SELECT E'\\'' FROM t -- note", L"SELECT E'\\'' FROM t"},
      {SqlDialect::kPostgreSQL, L"SELECT 'C:\\' FROM t -- note", L"SELECT 'C:\\' FROM t"},
      {SqlDialect::kPostgreSQL, L"SELECT $$ -- it's $$ AS a", L"SELECT $$ -- it's $$ AS a"},
      {SqlDialect::kPostgreSQL, L"SELECT $q$ it's $q$ AS a -- note", L"SELECT $q$ it's $q$ AS a"},
      {SqlDialect::kPostgreSQL, L"SELECT a FROM t WHERE b = $1 -- it's", L"SELECT a FROM t WHERE b = $1"},
      {SqlDialect::kStandard, L"SELECT a FROM t # note", L"SELECT a FROM t # note"},
      {SqlDialect::kSqlServer, L"SELECT 'C:\\' FROM t -- it's", L"SELECT 'C:\\' FROM t"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripTrailingSqlNoise(c.text, c.dialect), c.cleaned) << c.text;
}

}  // namespace
