#pragma once

#include <string>
#include <vector>

#include "data/SqlDialect.h"

// The query's own final ORDER BY, as far as a query wrapped around it can repeat it: the
// terms that name one of `columns` (the last part of a qualified name, quoted as written;
// unquoted names match without regard to case), or that give a column's position when
// `positions` is set, each with its ASC/DESC and NULLS FIRST/LAST. The terms stop at the
// first one that cannot be repeated, so what is given is always a prefix of the query's
// order. Empty when the query has no ORDER BY of its own outside parentheses. The query is
// read as the server of `dialect` reads its quotes and comments.
//
// A database need not keep the order of a derived table (MariaDB drops it, PostgreSQL may sort
// it again), so the wrapping query must ask for the whole order itself.
// `whole`, when given, tells whether every term of that order was repeated.
std::wstring RepeatableOrderTerms(const std::wstring& query, const std::vector<std::wstring>& columns, bool positions,
                                  bool* whole = nullptr,
                                  fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);
// The query ends in an ORDER BY of its own (outside parentheses).
bool HasOwnOrderBy(const std::wstring& query, fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);

// The query as it stands inside a derived table, split in what goes before the wrapping
// query (`with`) and what inside it (`body`): all of it inside, unless for SQL Server. There
// a leading WITH list may not stand inside, so it goes before; and an ORDER BY without a row
// limit is refused inside, so the body's own ORDER BY is unchanged with TOP, OFFSET or FOR
// (the order then chooses the rows), left out when `orderRepeated` (the wrapping query asks
// for the whole order itself), else followed by OFFSET 0 ROWS, which makes it valid there
// and keeps every row.
struct DerivedTableParts {
  std::wstring with;
  std::wstring body;
};
DerivedTableParts DerivedTableQuery(const std::wstring& query, fbl::zsql::SqlDialect dialect, bool orderRepeated);
