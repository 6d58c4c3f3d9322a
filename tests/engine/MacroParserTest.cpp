/*
 * ParseMacroText splits a text with $ macros into an ordered list of fields: literals, keywords
 * such as $(page), and $F, $P and $E references. The tests compare whole lists, so order and the
 * absence of empty literals count too. Parse supplies the callback that receives the text of an
 * expression and whose answer becomes the name of a kField item.
 */
#include <gtest/gtest.h>

#include "engine/MacroParser.h"

// Readable failures.
void PrintTo(const ZPropertyField& item, std::ostream* out) {
  *out << '{' << item.kind << ", \"" << testing::PrintToString(item.name) << "\", \""
       << testing::PrintToString(item.value) << "\"}";
}

namespace {

using F = ZPropertyField;

std::vector<F> Parse(const std::wstring& text, std::vector<std::wstring>* expressions = nullptr) {
  return ParseMacroText(text, [expressions](const std::wstring& expression) {
    if (expressions) expressions->push_back(expression);
    // The number is taken after the push, so the first expression gives Column1 and the second
    // Column2; without a list it stays 0.
    return L"Column" + std::to_wstring(expressions ? expressions->size() : 0);
  });
}

TEST(MacroParser, ItemsOfTexts) {
  struct Case {
    const wchar_t* text;
    std::vector<F> items;
  };
  // Keywords match in any case and in shortened forms: $(page), $(PAGE) and $(pages) all give
  // kPageNumber, while $(paget) is already enough for kPageTotal.
  const Case cases[] = {
      {L"", {}},
      {L"Page $(pagetotal)", {{F::kLiteral, L"Page ", L""}, {F::kPageTotal, L"", L""}}},
      {L"$(page)$(PAGE)$(pages)$(paget)", {{F::kPageNumber, L"", L""}, {F::kPageNumber, L"", L""},
                                           {F::kPageNumber, L"", L""}, {F::kPageTotal, L"", L""}}},
      {L"a$(col)b", {{F::kLiteral, L"a", L""}, {F::kLiteral, L"b", L""}}},  // an unknown word vanishes
      {L"$(column)$(Columns)$(columnTotal)", {{F::kColumnNumber, L"", L""}, {F::kColumnNumber, L"", L""},
                                              {F::kColumnCount, L"", L""}}},
      {L"$(db)$(date)$(datetime)$(day)$(hour)$(minute)$(month)$(monthname)",
       {{F::kDatabaseName, L"", L""}, {F::kDate, L"", L""}, {F::kDateTime, L"", L""}, {F::kDay, L"", L""},
        {F::kHour, L"", L""}, {F::kMinute, L"", L""}, {F::kMonth, L"", L""}, {F::kMonthName, L"", L""}}},
      {L"$(paper)$(record)$(recordtotal)$(report)$(time)$(weekday)$(year)",
       {{F::kPaper, L"", L""}, {F::kRecordNumber, L"", L""}, {F::kRecordCount, L"", L""},
        {F::kReportName, L"", L""}, {F::kTime, L"", L""}, {F::kWeekday, L"", L""}, {F::kYear, L"", L""}}},
      {L"$F( region )", {{F::kField, L"region", L""}}},
      {L"x$F()y", {{F::kLiteral, L"x", L""}, {F::kLiteral, L"y", L""}}},
      {L"$f(a)$F(  )", {{F::kField, L"a", L""}}},
      {L"cost $5 and $x(", {{F::kLiteral, L"cost $5 and $x(", L""}}},
      {L"Total $F(amount", {{F::kLiteral, L"Total ", L""}}},  // unclosed: the rest goes
      {L"$P( year = 2024 )", {{F::kParameter, L"year", L"2024"}}},
      {L"$p(city)", {{F::kParameter, L"city", L""}}},
      {L"$(page", {{F::kPageNumber, L"", L""}}},  // a keyword without ')' still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.items);
  }
}

TEST(MacroParser, ExpressionsBecomeComputedColumns) {
  std::vector<std::wstring> expressions;
  // Parentheses are counted, but not inside quotes: the one after b closes only the inner pair,
  // and those in 'x)' and "(" are plain characters.
  const std::vector<F> items = Parse(L"[$E((a + b) * 2)] $E('x)' || \"(\") $E( ) $E()", &expressions);
  EXPECT_EQ(expressions, (std::vector<std::wstring>{L"(a + b) * 2", L"'x)' || \"(\""}));
  // The blank $E( ) and the empty $E() add no item, yet the spaces before them stay two separate
  // literals.
  EXPECT_EQ(items, (std::vector<F>{{F::kLiteral, L"[", L""},
                                   {F::kField, L"Column1", L""},
                                   {F::kLiteral, L"] ", L""},
                                   {F::kField, L"Column2", L""},
                                   {F::kLiteral, L" ", L""},
                                   {F::kLiteral, L" ", L""}}));
  // An expression that never closes registers nothing and takes the rest of the text.
  expressions.clear();
  // The parenthesis after x closes only f(, so $E( is still open at the end of the text.
  EXPECT_EQ(Parse(L"a $E(f(x) tail", &expressions), (std::vector<F>{{F::kLiteral, L"a ", L""}}));
  EXPECT_TRUE(expressions.empty());
}

}  // namespace
