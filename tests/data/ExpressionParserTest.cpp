/*
 * Checks the parser that replaces known column names in an SQL text by numbered markers such as :1
 * and collects the names it replaced. Strings, comments, function calls and unknown names must
 * come through unchanged. The table runs a fresh parser per case; the later tests cover a parser
 * used twice and one that takes its names from a cursor. No SQL is executed on the rewritten text,
 * only compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/zreport/DataSourceFactories.h"
#include "data/ExpressionParser.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

// Builds the expected list in marker order: entry 0 belongs to :1, entry 1 to :2.
std::vector<ZPropertyField> Fields(std::vector<std::wstring> names) {
  std::vector<ZPropertyField> fields;
  for (auto& name : names) fields.push_back({ZPropertyField::kField, name, L""});
  return fields;
}

TEST(ExpressionParser, RewritesKnownNames) {
  struct Case {
    std::vector<std::wstring> names;
    std::wstring input;
    std::wstring output;
    std::vector<std::wstring> fields;
    // Decides where a string ends. With it, \' stays inside the string; without it, 'C:\' is
    // closed by its last quote and the name behind it is rewritten.
    bool backslashEscapes = false;
  };
  // The collected names are in lower case however they were written, so name, NAME and Name share
  // one marker. Quotes or brackets around a known name are replaced along with it.
  const Case cases[] = {
      {{L"Name", L"Price"},
       L"SELECT name, [Price], upper(name) FROM t WHERE x = 'name' -- name",
       L"SELECT :1, :2, upper(:1) FROM t WHERE x = 'name' -- name",
       {L"name", L"price"}},
      {{L"name"}, L"SELECT \"Name\" FROM t", L"SELECT :1 FROM t", {L"name"}},
      {{L"price"}, L"SELECT [Price] + `Price` FROM t", L"SELECT :1 + :1 FROM t", {L"price"}},
      {{L"a]b"}, L"SELECT \"a]b\" FROM t", L"SELECT :1 FROM t", {L"a]b"}},
      // Function calls, also across blanks, line breaks and comments, stay.
      {{L"count"}, L"SELECT count \t\r\n (x), count FROM t", L"SELECT count \t\r\n (x), :1 FROM t", {L"count"}},
      {{L"count"}, L"SELECT count /* c */ (x) FROM t", L"SELECT count /* c */ (x) FROM t", {}},
      {{L"count"}, L"SELECT count -- c\n(x) FROM t", L"SELECT count -- c\n(x) FROM t", {}},
      {{L"count"}, L"SELECT count /* c */\n# d\n (x) FROM t", L"SELECT count /* c */\n# d\n (x) FROM t", {}},
      {{L"name"}, L"SELECT name", L"SELECT :1", {L"name"}},
      // An empty quoted identifier does not end the rewriting.
      {{L"name"}, L"SELECT \"\", [], ``, name FROM t", L"SELECT \"\", [], ``, :1 FROM t", {L"name"}},
      // "#" inside a word belongs to it; at a token's start it opens a line comment.
      {{L"a#b", L"c"}, L"SELECT a#b, #c\r c FROM t", L"SELECT :1, #c\r :2 FROM t", {L"a#b", L"c"}},
      {{L"name"}, L"/*/ name */ name", L"/*/ :1 */ :1", {L"name"}},
      {{L"name"}, L"SELECT name + NAME + Name", L"SELECT :1 + :1 + :1", {L"name"}},
      {{L"préis"}, L"SELECT PRÉIS FROM t", L"SELECT :1 FROM t", {L"préis"}},
      {{}, L"SELECT name FROM t", L"SELECT name FROM t", {}},
      // Quotes in strings: doubled in standard SQL, backslash-escaped in MySQL-family text.
      {{L"name"}, L"SELECT 'it''s', name", L"SELECT 'it''s', :1", {L"name"}},
      {{L"name"}, L"SELECT 'it\\'s', name", L"SELECT 'it\\'s', :1", {L"name"}, true},
      {{L"name"}, L"SELECT 'a\\\\', name", L"SELECT 'a\\\\', :1", {L"name"}, true},
      {{L"name"}, L"SELECT 'C:\\', name", L"SELECT 'C:\\', :1", {L"name"}},
  };
  for (const auto& c : cases) {
    // Narrowed character by character, which may garble the é; it only labels a failure and is not
    // compared.
    SCOPED_TRACE(std::string(c.input.begin(), c.input.end()));
    ZRP_ExpressionParser parser(c.names);
    parser.put_BackslashEscapes(c.backslashEscapes);
    // Parse returns whether it replaced anything. With a fresh parser that is the same as having
    // collected a field.
    EXPECT_EQ(parser.Parse(c.input), !c.fields.empty());
    EXPECT_EQ(parser.get_Query(), c.output);
    EXPECT_EQ(parser.get_Fields(), Fields(c.fields));
  }
}

TEST(ExpressionParser, SecondParseKeepsNumbering) {
  ZRP_ExpressionParser parser(std::vector<std::wstring>{L"a", L"b", L"c"});
  EXPECT_TRUE(parser.Parse(L"a, b"));
  EXPECT_EQ(parser.get_Query(), L":1, :2");
  // The fields of the first call are kept: b is still :2, and c, new here, gets the next number.
  EXPECT_TRUE(parser.Parse(L"c + b"));
  EXPECT_EQ(parser.get_Query(), L":3 + :2");
  // False although three fields are stored: the result speaks for this text alone.
  EXPECT_FALSE(parser.Parse(L"x"));
  EXPECT_EQ(parser.get_Query(), L"x");
  EXPECT_EQ(parser.get_Fields(), Fields({L"a", L"b", L"c"}));

  std::wstring query;
  std::vector<ZPropertyField> fields;
  parser.SwapQuery(query);
  // Swapping moves the list out and leaves the parser with the caller's empty one.
  parser.SwapFields(fields);
  EXPECT_EQ(query, L"x");
  EXPECT_EQ(fields.size(), 3u);
  EXPECT_TRUE(parser.get_Fields().empty());
}

TEST(ExpressionParser, NamesFromCursorColumns) {
  zrtest::TempDir dir;
  const auto file = dir.file("t.sqlite");
  zrtest::RunSql(file, "CREATE TABLE t (Id INTEGER, Label TEXT);");
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(file.wstring());
  auto cursor = source->SqlSelect(L"SELECT Id, Label FROM t", fbl::zsql::kLocationClient, fbl::zsql::kLockReadWrite,
                                  fbl::zsql::kRandomAccess, nullptr);
  ASSERT_TRUE(cursor);
  ZRP_ExpressionParser parser(cursor);
  EXPECT_TRUE(parser.Parse(L"label || id || other"));
  // Numbers follow first use in the text, not column order: Label is the second column but becomes
  // :1.
  EXPECT_EQ(parser.get_Query(), L":1 || :2 || other");

  // A null cursor is accepted and means no known names, so the text stays as it is.
  ZRP_ExpressionParser none{fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>()};
  EXPECT_FALSE(none.Parse(L"label"));
  EXPECT_EQ(none.get_Query(), L"label");
}

}  // namespace
