#pragma once

#include <string>
#include <vector>

// The query's own final ORDER BY, as far as a query wrapped around it can repeat it: the
// terms that name one of `columns` (the last part of a qualified name, quoted as written;
// unquoted names match without regard to case), or that give a column's position when
// `positions` is set, each with its ASC/DESC and NULLS FIRST/LAST. The terms stop at the
// first one that cannot be repeated, so what is given is always a prefix of the query's
// order. Empty when the query has no ORDER BY of its own outside parentheses.
//
// A database need not keep the order of a derived table (MariaDB drops it, PostgreSQL may sort
// it again), so the wrapping query must ask for the whole order itself.
// `whole`, when given, tells whether every term of that order was repeated.
std::wstring RepeatableOrderTerms(const std::wstring& query, const std::vector<std::wstring>& columns, bool positions,
                                  bool* whole = nullptr);
// The query ends in an ORDER BY of its own (outside parentheses).
bool HasOwnOrderBy(const std::wstring& query);

// The query as SQL Server takes it inside a derived table, where it refuses an ORDER BY
// without a row limit: unchanged without an ORDER BY of its own or with TOP, OFFSET or FOR
// (the order then chooses the rows); without its ORDER BY when `orderRepeated` (the
// wrapping query asks for the whole order itself); else with OFFSET 0 ROWS after it, which
// makes the ORDER BY valid there and keeps every row.
std::wstring DerivedTableQuery(const std::wstring& query, bool orderRepeated);
