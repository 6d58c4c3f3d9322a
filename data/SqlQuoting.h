#pragma once

#include <cstddef>
#include <string>

#include "data/SqlDialect.h"

namespace fbl::zsql {

// What hides words of a query from a reader of it, as the server the query goes to reads
// them: quoted texts and names, and comments. A reader that knew only '' would take a
// MySQL 'it\'s' or a PostgreSQL E'\'' for the start of a text that runs on, hiding an ORDER BY
// after it, or end one too early and find words inside it.
//
//   every server   '...' with '' for a quote; "..." (a name, or MySQL's text), `...`, [...]
//   MySQL          a backslash takes the next character into '...' and "..."; '#' opens a
//                  line comment, and "--" does only before a blank
//   PostgreSQL     E'...' takes backslash escapes; $tag$...$tag$ quotes anything
// Texts end at their closing quote; one never closed runs to the query's end.

// The end (past the closing quote) of the quoted text or name that opens at `at`, or `at`
// when none opens there.
size_t QuotedRunEnd(const std::wstring& text, size_t at, SqlDialect dialect);

// Where the line comment that opens at `at` ends (its line break, or the text's end), or
// `at` when none opens there.
size_t LineCommentEnd(const std::wstring& text, size_t at, SqlDialect dialect);

// The end of the block comment that opens at `at` (a "/*"); nested comments are read as
// SQL Server and PostgreSQL nest them. The text's end when it is never closed.
size_t BlockCommentEnd(const std::wstring& text, size_t at);

}  // namespace fbl::zsql
