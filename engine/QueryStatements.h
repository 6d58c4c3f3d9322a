#pragma once

#include <string>

#include "data/SqlDialect.h"

// What stands after the query's first statement: the text from the first word after a ';'
// that ends a statement, or empty when only blanks, comments and semicolons follow. Quotes
// and comments are read as the server of `dialect` reads them, so a ';' inside them ends
// nothing.
std::wstring FollowingStatements(const std::wstring& query,
                                 fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);

// The query's first word in capitals (past blanks, comments and opening parentheses), or
// empty when it opens with no word.
std::wstring LeadingKeyword(const std::wstring& query, fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);

// The query opens with a statement that changes the database (INSERT, UPDATE, DELETE, ...).
bool OpensWithWritingStatement(const std::wstring& query,
                               fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);
